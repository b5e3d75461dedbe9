# Sourced by the scripts: makes sure Debian packages are installed, installing what is missing
# when run as root and naming it otherwise.

# How long an install waits for another program (apt, dpkg, an unattended upgrade) to let go of
# the package manager's locks before it gives up, in seconds.
QBV_PACKAGE_LOCK_SECONDS=${QBV_PACKAGE_LOCK_SECONDS:-600}

qbv_missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || printf '%s\n' "$pkg"
    done
}

# apt-get with the given arguments (as apt's configuration, APT_CONFIG included, says), its output
# as it goes and its errors after it. While another program holds one of the package manager's
# locks (dpkg's, the package lists', the downloads'), it is tried again every second; after
# QBV_PACKAGE_LOCK_SECONDS it ends the script with one line that names the lock, its holder and
# what to do. apt-get itself waits for none but dpkg's lock, and only when asked to.
qbv_apt_get() {
    # Timed in milliseconds: bash's SECONDS ticks on whole seconds of the shell's own clock, and
    # would give up to a second early.
    local started status errors lock holder told="" waited
    started=$(date +%s%3N)
    while :; do
        status=0
        { errors=$(LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 >&3); } 3>&1 \
            || status=$?
        lock=$(sed -n 's/^E: Could not get lock \(\/.*[^.]\)\( - .*\|\. It is held by .*\|\.\)$/\1/p' \
            <<<"$errors" | head -n 1)
        if [ "$status" -eq 0 ] || [ -z "$lock" ]; then
            [ -z "$errors" ] || printf '%s\n' "$errors" >&2
            return "$status"
        fi
        holder=$(sed -n 's/^E: Could not get lock .*\. It is held by \(.*\)$/\1/p' <<<"$errors" \
            | head -n 1)
        waited=$(($(date +%s%3N) - started))
        if [ "$waited" -ge $((QBV_PACKAGE_LOCK_SECONDS * 1000)) ]; then
            echo "qbv: the package manager's lock $lock is still held${holder:+ by $holder}" \
                "after $((waited / 1000)) s; let that program finish, then run" \
                "scripts/${0##*/} again (QBV_PACKAGE_LOCK_SECONDS sets how long to wait)" >&2
            exit 1
        fi
        if [ -z "$told" ]; then
            echo "waiting for the package manager's lock $lock${holder:+, held by $holder}," \
                "for at most $QBV_PACKAGE_LOCK_SECONDS s" >&2
            told=yes
        fi
        sleep 1
    done
}

qbv_require_packages() {
    local missing installed
    missing=$(qbv_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "qbv: missing Debian packages; install them with: sudo apt-get install" $missing >&2
        exit 1
    fi
    echo "installing:" $missing
    if [ -z "${QBV_APT_UPDATED:-}" ]; then
        echo "apt-get update"
        qbv_apt_get update -q >/dev/null
        QBV_APT_UPDATED=1
    fi
    # Quiet enough to leave out the progress bars, loud enough to show each package as it goes.
    # shellcheck disable=SC2086
    qbv_apt_get install -y -q $missing | { grep -E '^(Setting up|Unpacking) ' || true; }
    installed=${PIPESTATUS[0]}
    [ "$installed" -eq 0 ] || exit "$installed"
}

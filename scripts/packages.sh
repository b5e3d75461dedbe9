# Sourced by the scripts: makes sure Debian packages are installed, installing what is missing
# when run as root and naming it otherwise.

qbv_missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || printf '%s\n' "$pkg"
    done
}

qbv_require_packages() {
    local missing
    missing=$(qbv_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "qbv: missing Debian packages; install them with: sudo apt-get install" $missing >&2
        exit 1
    fi
    echo "installing:" $missing
    if [ -z "${QBV_APT_UPDATED:-}" ]; then
        echo "apt-get update"
        apt-get update -q >/dev/null
        QBV_APT_UPDATED=1
    fi
    # Quiet enough to leave out the progress bars, loud enough to show each package as it goes.
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing | { grep -E '^(Setting up|Unpacking) ' || true; }
}

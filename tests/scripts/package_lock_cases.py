#!/usr/bin/env python3
"""The scripts' package installs while another program holds the package manager's lock:

    package_lock_cases.py --scripts SCRIPTS_FOLDER --work DIR

Each case makes a root of apt's own in DIR (its lists, its dpkg status with one package
installed, its locks), which apt-get reads through APT_CONFIG, so the machine's own dpkg is
never touched nor held up. The case holds one of that root's locks as apt and dpkg hold them
(an fcntl lock), for a while or throughout, and runs the helper of scripts/packages.sh that the
scripts call, for that package, which dpkg-query does not find on the machine. Held for a while,
the install waits and then goes on; held throughout, it ends after the wait it was given with
one line that names the lock and what to do. Needs root, as installs do: otherwise it reports
itself skipped (status 77). Prints one line per case; exits 1 at the first fault."""

import argparse
import fcntl
import os
import re
import shutil
import subprocess
import sys
import threading
import time

PACKAGE = "qbv-lock-test"  # installed in the private root alone
SKIPPED = 77

# Per case: the lock held (relative to the private root), for how many seconds (None:
# throughout), the wait the helper is given, in seconds, and whether it must succeed.
CASES = [
    ("nothing held", None, 0, 30, True),
    ("dpkg's frontend lock held for a while", "var/lib/dpkg/lock-frontend", 3, 30, True),
    ("dpkg's frontend lock held throughout", "var/lib/dpkg/lock-frontend", None, 2, False),
    ("dpkg's own lock held throughout", "var/lib/dpkg/lock", None, 2, False),
    ("the package lists' lock held throughout", "var/lib/apt/lists/lock", None, 2, False),
]
# Longest that any case may take beyond its wait: apt-get's own start and the helper's second
# between tries.
SLACK = 20


class Fault(Exception):
    pass


def private_root(work):
    """A root of apt's own: configuration, lists, cache and a dpkg status that has PACKAGE."""
    root = os.path.join(work, "root")
    shutil.rmtree(root, ignore_errors=True)
    for folder in ("etc/apt/apt.conf.d", "etc/apt/sources.list.d", "etc/apt/preferences.d",
                   "var/lib/apt/lists/partial", "var/cache/apt/archives/partial",
                   "var/lib/dpkg", "var/log/apt"):
        os.makedirs(os.path.join(root, folder))
    open(os.path.join(root, "etc/apt/sources.list"), "w").close()
    with open(os.path.join(root, "var/lib/dpkg/status"), "w") as f:
        f.write("Package: %s\nStatus: install ok installed\nPriority: optional\n"
                "Section: misc\nMaintainer: qbv's tests <tests@example.org>\n"
                "Architecture: all\nVersion: 1.0\nDescription: a package of the tests' own\n"
                "\n" % PACKAGE)
    config = os.path.join(work, "apt.conf")
    with open(config, "w") as f:
        f.write('Dir "%s/";\nDir::State::status "%s/var/lib/dpkg/status";\n' % (root, root))
    return root, config


def run_case(args, root, config, held, seconds, wait):
    """The helper's status, standard error and time, with the lock held as the case says."""
    holder = None
    if held:
        holder = open(os.path.join(root, held), "a+")
        fcntl.lockf(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        if seconds is not None:
            threading.Timer(seconds, holder.close).start()
    environment = dict(os.environ, APT_CONFIG=config, QBV_PACKAGE_LOCK_SECONDS=str(wait))
    environment.pop("QBV_APT_UPDATED", None)
    script = '. "$1/packages.sh"; qbv_require_packages "$2"'
    started = time.monotonic()
    try:
        result = subprocess.run(["bash", "-c", script, "scripts/test", args.scripts, PACKAGE],
                                env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=wait + SLACK, check=False)
    finally:
        if holder is not None and seconds is None:
            holder.close()
    return result, time.monotonic() - started


def check(name, root, held, seconds, wait, succeeds, result, took):
    said = result.stderr.decode()
    lock = os.path.join(root, held) if held else None
    waiting = [line for line in said.split("\n") if line.startswith("waiting for ")]
    refusals = [line for line in said.split("\n") if line.startswith("qbv: ")]
    if succeeds:
        if result.returncode != 0 or refusals:
            raise Fault("exited %d, saying %r" % (result.returncode, said))
        if held is None:
            if waiting:
                raise Fault("waited with nothing held: %r" % waiting)
            return "installed at once"
        expected = "waiting for the package manager's lock %s, held by process %d" % (
            lock, os.getpid())
        if len(waiting) != 1 or not waiting[0].startswith(expected) or took < seconds:
            raise Fault("took %.1f s, saying %r, not one line %r..." % (took, said, expected))
        return "waited %.1f s, saying once %r" % (took, waiting[0])
    expected = re.compile(
        r"qbv: the package manager's lock %s is still held by process %d \([^)]*\) after "
        r"\d+ s; let that program finish, then run scripts/test again "
        r"\(QBV_PACKAGE_LOCK_SECONDS sets how long to wait\)$" % (re.escape(lock), os.getpid()))
    if result.returncode != 1 or len(refusals) != 1 or not expected.match(refusals[0]):
        raise Fault("exited %d, saying %r" % (result.returncode, said))
    if not wait <= took < wait + SLACK:
        raise Fault("gave up after %.1f s, not after the %d s it was given" % (took, wait))
    return "gave up after %.1f s, with status 1 and %r" % (took, refusals[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scripts", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("skipped: only root installs packages")
        return SKIPPED
    present = subprocess.run(["dpkg-query", "-W", PACKAGE], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, check=False)
    if present.returncode == 0:
        print("%s is installed on this machine: the helper would install nothing" % PACKAGE)
        return 1
    os.makedirs(args.work, exist_ok=True)
    for name, held, seconds, wait, succeeds in CASES:
        root, config = private_root(args.work)
        result, took = run_case(args, root, config, held, seconds, wait)
        try:
            print("%s: %s" % (name, check(name, root, held, seconds, wait, succeeds, result,
                                          took)))
        except Fault as fault:
            print("%s: %s" % (name, fault))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

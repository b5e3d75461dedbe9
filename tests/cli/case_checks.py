"""What the scripts that run the real qbv through a case share: a case that fails says why in
one line, and every wait has a deadline that fails the case instead of hanging it."""

import argparse
import os
import subprocess
import sys
import time


class CaseFailed(Exception):
    pass


def expect(holds, what):
    if not holds:
        raise CaseFailed(what)


def deadline_wait(until, what, seconds, poll=0.005):
    """Waits until until() holds, looking every poll seconds; fails the case after seconds."""
    end = time.monotonic() + seconds
    while not until():
        expect(time.monotonic() < end, "no " + what + " within %g s" % seconds)
        time.sleep(poll)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def run_case_from_command_line(cases):
    """Runs the case that the command line names, in a fresh work folder, with the program and
    its runner as the command line gives them; returns the exit status for the script."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--qbv", required=True)
    parser.add_argument("--emulator", default="", help="runner of a cross-built qbv, ;-separated")
    parser.add_argument("--windows", action="store_true", help="qbv is the Windows program")
    parser.add_argument("--work", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--case", required=True, choices=sorted(cases))
    args = parser.parse_args()
    args.emulator = [part for part in args.emulator.split(";") if part]
    args.qbv = os.path.abspath(args.qbv)
    subprocess.run(["rm", "-rf", args.work], check=True)
    os.makedirs(args.work)
    try:
        cases[args.case](args, args.work)
    except CaseFailed as failure:
        print("%s: %s" % (args.case, failure), file=sys.stderr)
        return 1
    print("%s: as expected" % args.case)
    return 0

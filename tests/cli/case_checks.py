"""What the scripts that run the real qbv through a case share: a case that fails says why in
one line, and every wait has a deadline that fails the case instead of hanging it."""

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

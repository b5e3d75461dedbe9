#!/usr/bin/env python3
"""Runs the real qbv in a terminal (a tmux pane) as a user types at it: a refused count or symbol
is told on a line of its own and asked again, whatever the console is, the end of input still
ends the run, and input that is no terminal still ends the run at the first refusal.

    terminal_cases.py --qbv EXE [--emulator RUNNER] [--windows] --work DIR --fixtures DIR
                      --case NAME

Every wait is on what the pane shows or on the run's status file, with a deadline."""

import os
import shlex
import sys
import tempfile

from case_checks import CaseFailed, deadline_wait, expect, read, run_case_from_command_line
from window_pause_cases import PROMPT, Pane

COUNT_PROMPT = "Enter Number of oxygen:"
METAL_PROMPT = "Center Metal?\tYes/No:".expandtabs()
SYMBOL_PROMPT = "Enter center Metal(Na,Ca,K etc...):"
COUNT_REFUSAL = "qbv: the number of oxygens must be greater than 1 and at most 1000000, got "
SYMBOL_REFUSAL = "qbv: the metal symbol must be 1 to 3 printable ASCII characters, got "
COUNT_AGAIN = "; the number of oxygens is asked again"
SYMBOL_AGAIN = "; the metal symbol is asked again"
TYPING_TRIES = 5
RETYPE_AFTER = 5.0  # seconds without a refusal after which the answer is typed again


class Run:
    """One command line in a pane of its own, which writes qbv's exit status where the line
    says {status} (at its end when it does not say)."""

    def __init__(self, args, folder, line):
        self.args = args
        self.folder = tempfile.mkdtemp(dir=folder)
        self.status_path = self.folder + ".status"
        if "{status}" not in line:
            line += "; echo $? > {status}"
        self.pane = Pane(self.folder, line.format(status=shlex.quote(self.status_path)) +
                         "; sleep 600")

    def lines(self):
        return [line.expandtabs().rstrip() for line in
                self.pane.text().decode(errors="replace").splitlines()]

    def shows(self, *expected):
        """Whether the pane shows these lines one after another."""
        lines = self.lines()
        return any(lines[i:i + len(expected)] == list(expected) for i in range(len(lines)))

    def wait_for_lines(self, what, *expected):
        self.pane.wait_for(what + " %r" % (expected,), lambda: self.shows(*expected))

    def status(self):
        """The exit status once the run has ended, after Enter at the Windows program's pause."""
        if self.args.windows and not self.ended():
            self.pane.wait_for("close prompt", lambda: PROMPT in self.pane.text() or self.ended())
            if not self.ended():
                self.pane.type("")
        self.pane.wait_for("end of the run", self.ended)
        return int(read(self.status_path))

    def ended(self):
        return os.path.exists(self.status_path) and read(self.status_path).strip() != b""

    def close(self):
        self.pane.close()


def command(args):
    return " ".join(shlex.quote(word) for word in list(args.emulator) + [args.qbv])


def expect_sodium_model(args, run):
    model = read(os.path.join(args.fixtures, "count4_na.xyz"))
    if args.windows:
        model = model.replace(b"\n", b"\r\n")
    expect(read(os.path.join(run.folder, "001.xyz")) == model, "not the model of 4 y Na")


def asked_again(args, folder):
    """A word for the count, then a symbol too long on the line of the next count: each refusal
    on a line of its own, then its question again; the third answer builds the model."""
    run = Run(args, folder, command(args))
    try:
        run.pane.wait_for("count prompt", lambda: run.shows(COUNT_PROMPT))
        run.pane.type("six")
        run.wait_for_lines("the count asked again", COUNT_PROMPT + "six", COUNT_REFUSAL + "'six'" + COUNT_AGAIN,
                           COUNT_PROMPT)
        run.pane.type("4 y Sodium")
        run.wait_for_lines("the symbol asked again", COUNT_PROMPT + "4 y Sodium",
                           METAL_PROMPT + SYMBOL_PROMPT, SYMBOL_REFUSAL + "'Sodium'" + SYMBOL_AGAIN,
                           SYMBOL_PROMPT)
        run.pane.type("Na")
        status = run.status()
        expect(status == 0, "exit status %d, expected 0" % status)
        trace = "NayCm=2.368128 \txCm=-1.448889 \tomega=2.119868".expandtabs()
        expect(run.shows(SYMBOL_PROMPT + "Na", trace),
               "the trace does not follow the symbol: %r" % run.lines())
    finally:
        run.close()
    expect_sodium_model(args, run)


def end_of_input_after_asking_again(args, folder):
    """Ctrl-D at the count asked again ends the run as at the first asking: refused, status 1,
    and the earlier model (none here) left as it was."""
    run = Run(args, folder, command(args))
    try:
        run.pane.wait_for("count prompt", lambda: run.shows(COUNT_PROMPT))
        run.pane.type("0")
        run.wait_for_lines("the count asked again", COUNT_REFUSAL + "'0'" + COUNT_AGAIN,
                           COUNT_PROMPT)
        run.pane.tmux("send-keys", "C-d")
        status = run.status()
        expect(status == 1, "exit status %d, expected 1" % status)
        expect(run.shows(COUNT_PROMPT, COUNT_REFUSAL + "end of input"),
               "the end of input is not refused: %r" % run.lines()[-10:])
    finally:
        run.close()
    expect(os.listdir(run.folder) == [], "left in the folder: %s" % os.listdir(run.folder))


def type_until_refused(run, typed):
    """Types the answer, again after a while if no refusal shows: under Wine a console whose
    output goes to a pipe can drop what was typed while it is being set up, though the prompt,
    which comes through the pipe, is already shown."""
    for _ in range(TYPING_TRIES):
        run.pane.type(typed)
        try:
            deadline_wait(lambda: COUNT_REFUSAL.encode() in run.pane.text() or run.ended(),
                          "refusal", RETYPE_AFTER, poll=0.1)
            return
        except CaseFailed:
            continue


def refused_at_once_elsewhere(args, folder):
    """Answers piped in while the console is the terminal: the first refusal ends the run, with
    status 1."""
    line = "printf 'six\\n4 y Na\\n' | %s" % command(args)
    run = Run(args, folder, line)
    try:
        try:
            status = run.status()
        except CaseFailed as failure:
            raise CaseFailed("%s: %s" % (line, failure))
        expect(status == 1, "%s: exit status %d, expected 1" % (line, status))
        text = run.pane.text().decode(errors="replace")
        expect(text.count(COUNT_REFUSAL) == 1 and text.count(COUNT_PROMPT) == 1,
               "%s: not refused at once:\n%s" % (line, text))
    finally:
        run.close()
    expect(os.listdir(run.folder) == [], "left in the folder: %s" % os.listdir(run.folder))


def asked_again_through_a_pipe(args, folder):
    """Answers typed while the console goes to a pipe, as with tee: a refusal is asked again all
    the same, and the answer typed then builds the model."""
    line = "(%s; echo $? > {status}) | cat" % command(args)
    run = Run(args, folder, line)
    try:
        run.pane.wait_for("count prompt", lambda: COUNT_PROMPT.encode() in run.pane.text())
        type_until_refused(run, "six")
        run.pane.wait_for("the count asked again",
                          lambda: (COUNT_REFUSAL + "'six'" + COUNT_AGAIN).encode()
                          in run.pane.text())
        run.pane.type("4 y Na")
        status = run.status()
        expect(status == 0, "%s: exit status %d, expected 0" % (line, status))
    finally:
        run.close()
    expect_sodium_model(args, run)


CASES = {
    "asked_again": asked_again,
    "end_of_input_after_asking_again": end_of_input_after_asking_again,
    "refused_at_once_elsewhere": refused_at_once_elsewhere,
    "asked_again_through_a_pipe": asked_again_through_a_pipe,
}


def main():
    return run_case_from_command_line(CASES)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs the real qbv in a scratch folder while something happens to the run, and checks what it
leaves behind: interruptions mid-run and at a prompt, a reader that goes away, a file-size limit,
two runs in one folder, a link as 001.xyz and the permissions of the file.

    interruption_cases.py --qbv EXE [--emulator RUNNER] --work DIR --fixtures DIR --case NAME

Every wait is on what the program prints (a prompt, or a megabyte of trace), never on a sleep,
with a deadline that fails the case instead of hanging it."""

import argparse
import hashlib
import os
import resource
import selectors
import signal
import subprocess
import sys
import time

EARLIER = b"O \t1.000000 \t2.000000 \t0.000000 \n"
METAL_PROMPT = b"Center Metal?\tYes/No:"
DEADLINE = 60.0  # seconds any one wait may take before the case fails
TRACE_BEFORE_SIGNAL = 1 << 20  # bytes of trace read before a mid-run interruption
# What Windows reports for a program ended by Ctrl-C, as Wine's exit status (its low byte).
WINDOWS_INTERRUPTED = 0xC000013A & 0xFF


class CaseFailed(Exception):
    pass


def expect(holds, what):
    if not holds:
        raise CaseFailed(what)


class Qbv:
    """One run of the program with its standard streams on pipes."""

    def __init__(self, args, folder, preexec=None, stdin=subprocess.PIPE):
        command = list(args.emulator) + [args.qbv]
        self.windows = bool(args.emulator)
        self.process = subprocess.Popen(
            command, cwd=folder, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            preexec_fn=preexec)
        self.out = b""
        self.err = b""
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.process.stdout, selectors.EVENT_READ)
        self.selector.register(self.process.stderr, selectors.EVENT_READ)

    def type(self, text):
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def pump(self, until, what):
        """Reads standard output and error until until() holds or both have ended."""
        end = time.monotonic() + DEADLINE
        while not until():
            if not self.selector.get_map():
                return
            expect(time.monotonic() < end, "no " + what + " within the deadline")
            for key, _ in self.selector.select(timeout=1.0):
                data = os.read(key.fd, 1 << 16)
                if not data:
                    self.selector.unregister(key.fileobj)
                elif key.fileobj is self.process.stdout:
                    self.out += data
                else:
                    self.err += data

    def wait_for(self, text):
        self.pump(lambda: text in self.out, repr(text))
        expect(text in self.out, "the program ended before printing " + repr(text))

    def finish(self):
        if self.process.stdin:
            self.process.stdin.close()
        self.pump(lambda: False, "end of output")
        try:
            return self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise CaseFailed("the program did not end")

    def lines(self, text):
        return text.replace(b"\n", b"\r\n") if self.windows else text


def run_whole(args, folder, answers):
    """A complete run of answers in folder; returns the model's bytes."""
    os.makedirs(folder)
    run = Qbv(args, folder)
    run.type(answers)
    status = run.finish()
    expect(status == 0, "%r exited %d: %r" % (answers, status, run.err))
    with open(os.path.join(folder, "001.xyz"), "rb") as f:
        return f.read()


def reference_sha256(args, dialogue):
    with open(os.path.join(args.fixtures, "reference_models.tsv")) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if not line.startswith("#") and fields[0] == dialogue:
                return fields[2]
    raise CaseFailed("no reference model for " + dialogue)


def lf_sha256(data):
    return hashlib.sha256(data.replace(b"\r\n", b"\n")).hexdigest()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def only_the_model_in(folder):
    left = sorted(set(os.listdir(folder)) - {"001.xyz"})
    expect(not left, "left behind in the folder: %s" % left)


def expect_ending(run, status, expected_status, expected_err):
    """The exit status, and standard error as the program's platform writes it."""
    expect(status == expected_status, "exit status %d, expected %d; standard error %r" % (
        status, expected_status, run.err))
    expect(run.err == run.lines(expected_err), "standard error: %r" % run.err)


def expect_earlier_model(folder):
    expect(read(os.path.join(folder, "001.xyz")) == EARLIER, "the earlier model is gone")
    only_the_model_in(folder)


def expect_reference_model(args, folder, dialogue):
    expect(lf_sha256(read(os.path.join(folder, "001.xyz"))) ==
           reference_sha256(args, dialogue), "001.xyz is not the whole model of " + dialogue)
    only_the_model_in(folder)


def expect_interrupted(run, status, number):
    """Ended as an interrupted program ends: by the signal itself, or on Windows with
    STATUS_CONTROL_C_EXIT."""
    expected = WINDOWS_INTERRUPTED if run.windows else -number
    expect_ending(run, status, expected, b"qbv: interrupted\n")


def limited(kind, size):
    """A preexec function that sets a resource limit of the child, soft and hard."""
    return lambda: resource.setrlimit(kind, (size, size))


no_core_files = limited(resource.RLIMIT_CORE, 0)


def interrupt_mid_run(args, folder, number):
    run = Qbv(args, folder, preexec=no_core_files)
    run.type(b"800000 y K\n")
    run.pump(lambda: len(run.out) >= TRACE_BEFORE_SIGNAL, "megabyte of trace")
    run.process.send_signal(number)
    status = run.finish()
    expect_interrupted(run, status, number)
    expect_earlier_model(folder)


def interrupt_at_prompt(args, folder, number):
    run = Qbv(args, folder, preexec=no_core_files)
    run.type(b"6\n")
    run.wait_for(METAL_PROMPT)
    run.process.send_signal(number)
    status = run.finish()
    expect_interrupted(run, status, number)
    expect_earlier_model(folder)


def reader_goes_away(args, folder):
    """As in "qbv | head -1": the model is still completed and replaces the earlier one."""
    run = Qbv(args, folder)
    run.type(b"100000 y K\n")
    run.wait_for(b"\n")
    run.selector.unregister(run.process.stdout)
    run.process.stdout.close()
    expect_ending(run, run.finish(), 1, b"qbv: cannot write to standard output: broken pipe\n")
    expect_reference_model(args, folder, "100000 y K")


def file_size_limit(args, folder):
    run = Qbv(args, folder, preexec=limited(resource.RLIMIT_FSIZE, 256 * 1024))
    run.type(b"100000 y K\n")
    expect_ending(run, run.finish(), 1, b"qbv: cannot write '001.xyz': file too large\n")
    expect_earlier_model(folder)
    # The run stops at the failed write: a run that went on would print all 10 MB of its trace.
    expect(len(run.out) < 1 << 20, "the run went on after the failed write (%d bytes of trace)"
           % len(run.out))


def two_runs_at_once(args, folder):
    """Both runs are let go together, once both wait at the first prompt, and overlap."""
    dialogues = ["100000 y K", "99999.5 n"]
    runs = [Qbv(args, folder) for _ in dialogues]
    for run in runs:
        run.wait_for(b"Enter Number of oxygen:")
    for run, dialogue in zip(runs, dialogues):
        run.type(dialogue.encode() + b"\n")
    for run in runs:
        expect_ending(run, run.finish(), 0, b"")
    model = lf_sha256(read(os.path.join(folder, "001.xyz")))
    expect(model in [reference_sha256(args, d) for d in dialogues],
           "001.xyz is neither whole model")
    only_the_model_in(folder)


def refused_after_another_finished(args, folder):
    waiting = Qbv(args, folder)
    waiting.type(b"6\n")
    waiting.wait_for(METAL_PROMPT)
    finished = run_whole(args, folder + "-other", b"5 n\n")
    other = Qbv(args, folder)
    other.type(b"5 n\n")
    expect(other.finish() == 0, "the other run failed: %r" % other.err)
    waiting.type(b"y Sodium\n")
    expect(waiting.finish() == 1, "the refused run did not exit 1")
    expect(read(os.path.join(folder, "001.xyz")) == finished,
           "the refused run did not leave the other run's model")
    only_the_model_in(folder)


def link_as_the_file(args, folder):
    models = os.path.join(folder, "models")
    os.makedirs(models)
    target = os.path.join(models, "crown.xyz")
    with open(target, "wb") as f:
        f.write(EARLIER)
    os.remove(os.path.join(folder, "001.xyz"))
    os.symlink(os.path.join("models", "crown.xyz"), os.path.join(folder, "001.xyz"))
    refused = Qbv(args, folder)
    refused.type(b"4 y Sodium\n")
    expect(refused.finish() == 1, "a bad symbol was accepted")
    expect(os.path.islink(os.path.join(folder, "001.xyz")), "the link is gone after a refusal")
    expect(read(target) == EARLIER, "the link's target lost the earlier model")
    complete = Qbv(args, folder)
    complete.type(b"4 y Na\n")
    expect(complete.finish() == 0, "the complete run failed: %r" % complete.err)
    expect(os.path.islink(os.path.join(folder, "001.xyz")), "the link is gone after a run")
    expect(read(target) == read(os.path.join(args.fixtures, "count4_na.xyz")),
           "the link's target does not hold the new model")
    expect(sorted(os.listdir(folder)) == ["001.xyz", "models"], "left behind in the folder")
    expect(os.listdir(models) == ["crown.xyz"], "left behind beside the link's target")


def ignored_interrupt_stays_ignored(args, folder):
    """As under nohup or in a background job: SIGINT ignored from the start changes nothing."""
    run = Qbv(args, folder, preexec=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
    run.type(b"100000 y K\n")
    run.pump(lambda: len(run.out) >= TRACE_BEFORE_SIGNAL, "megabyte of trace")
    run.process.send_signal(signal.SIGINT)
    expect_ending(run, run.finish(), 0, b"")
    expect_reference_model(args, folder, "100000 y K")


def small_stack(args, folder):
    """A 128 KiB stack is plenty: no buffer of the run lives there."""
    run = Qbv(args, folder, preexec=limited(resource.RLIMIT_STACK, 128 * 1024))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect(read(os.path.join(folder, "001.xyz")) ==
           read(os.path.join(args.fixtures, "count4_na.xyz")), "001.xyz is not the published model")


def permissions(args, folder):
    os.remove(os.path.join(folder, "001.xyz"))
    new = Qbv(args, folder, preexec=lambda: os.umask(0o077))
    new.type(b"4 n\n")
    expect(new.finish() == 0, "the run failed: %r" % new.err)
    mode = os.stat(os.path.join(folder, "001.xyz")).st_mode & 0o7777
    expect(mode == 0o600, "a new file under umask 077 has mode %o, expected 600" % mode)
    os.chmod(os.path.join(folder, "001.xyz"), 0o640)
    again = Qbv(args, folder)
    again.type(b"5 n\n")
    expect(again.finish() == 0, "the run failed: %r" % again.err)
    mode = os.stat(os.path.join(folder, "001.xyz")).st_mode & 0o7777
    expect(mode == 0o640, "a replaced file has mode %o, expected its earlier 640" % mode)


CASES = {
    "interrupt_mid_run_int": lambda a, f: interrupt_mid_run(a, f, signal.SIGINT),
    "interrupt_mid_run_term": lambda a, f: interrupt_mid_run(a, f, signal.SIGTERM),
    "interrupt_mid_run_hup": lambda a, f: interrupt_mid_run(a, f, signal.SIGHUP),
    "interrupt_mid_run_quit": lambda a, f: interrupt_mid_run(a, f, signal.SIGQUIT),
    "interrupt_at_prompt_int": lambda a, f: interrupt_at_prompt(a, f, signal.SIGINT),
    "interrupt_at_prompt_term": lambda a, f: interrupt_at_prompt(a, f, signal.SIGTERM),
    "interrupt_at_prompt_hup": lambda a, f: interrupt_at_prompt(a, f, signal.SIGHUP),
    "reader_goes_away": reader_goes_away,
    "file_size_limit": file_size_limit,
    "two_runs_at_once": two_runs_at_once,
    "refused_after_another_finished": refused_after_another_finished,
    "link_as_the_file": link_as_the_file,
    "permissions": permissions,
    "ignored_interrupt_stays_ignored": ignored_interrupt_stays_ignored,
    "small_stack": small_stack,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qbv", required=True)
    parser.add_argument("--emulator", default="", help="runner of a cross-built qbv, ;-separated")
    parser.add_argument("--work", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args()
    args.emulator = [part for part in args.emulator.split(";") if part]
    args.qbv = os.path.abspath(args.qbv)
    subprocess.run(["rm", "-rf", args.work], check=True)
    folder = os.path.join(args.work, "folder")
    os.makedirs(folder)
    with open(os.path.join(folder, "001.xyz"), "wb") as f:
        f.write(EARLIER)
    try:
        CASES[args.case](args, folder)
    except CaseFailed as failure:
        print("%s: %s" % (args.case, failure), file=sys.stderr)
        return 1
    print("%s: as expected" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())

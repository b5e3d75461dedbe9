#!/usr/bin/env python3
"""Runs the real qbv in a scratch folder while something happens to the run, and checks what it
leaves behind: signals and kills mid-run and at a prompt, a console nobody reads, a reader that
goes away, a file-size limit, two runs in one folder, links, folders and permissions changed
while qbv waits, endless white space, a terminal, steps of the replace that fail, and on Windows
a file held open by another program.

    interruption_cases.py --list
    interruption_cases.py --qbv EXE [--faulty EXE] [--hold EXE] [--strace EXE]
                          [--emulator RUNNER] --work DIR --fixtures DIR --case NAME

--list prints one line per case: its name, then the builds it runs on ("native", "wine") and
what else it needs ("strace"; "unsanitized": not under the sanitizers, whose leak check fails
under ptrace and whose runtime needs a larger stack). --faulty names the test build qbv_faulty,
whose QBV_FAIL=<call>:<errno> makes one system call fail; --hold the Windows helper that holds
a file open. Every wait is on what the program prints, on the state of its pipes or of its
process, never on a sleep alone, with a deadline that fails the case instead of hanging it."""

import argparse
import errno
import fcntl
import hashlib
import os
import pty
import pwd
import re
import resource
import select
import selectors
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import threading
import time

from case_checks import CaseFailed, deadline_wait, expect, read, write

EARLIER = b"O \t1.000000 \t2.000000 \t0.000000 \n"
OTHER = b"O \t3.000000 \t4.000000 \t0.000000 \n"
COUNT_PROMPT = b"Enter Number of oxygen:"
METAL_PROMPT = b"Center Metal?\tYes/No:"
SYMBOL_PROMPT = b"Enter center Metal(Na,Ca,K etc...):"
# Seconds any one wait may take before the case fails: what a slow machine running the Windows
# suite under Wine six tests at a time needs, with room to spare.
DEADLINE = 120.0
# How soon an interrupted run must end once the signal is sent, when nothing else holds it up;
# Wine delivers a console event through a thread of its own. [s]
PROMPT_END = {"native": 5.0, "wine": 15.0}
# How soon a run whose handler cannot write its message ends: the message is given up after
# about a second, once for all of it. [s]
MESSAGE_GIVEN_UP = 1.75
# How soon endless white space is refused once it starts; Wine's pipes are slower. [s]
REFUSAL_TIME = {"native": 1.0, "wine": 3.0}
TRACE_BEFORE_SIGNAL = 1 << 20  # bytes of trace read before a mid-run interruption
# Bytes of trace an interrupted run may still print: what its console buffer and the pipe hold,
# and the records it writes before it sees the interruption, which under Wine comes through a
# thread of its own (up to 400 KB seen at six tests at a time); a run that does not look at the
# interruption in every pass prints all 150 MB. [bytes]
TRACE_AFTER_SIGNAL = {"native": 384 << 10, "wine": 1 << 20}
WHITE_SPACE_LIMIT = 1 << 20  # bytes of white space before an answer that are still read
# What Windows reports for a program ended by Ctrl-C, as Wine's exit status (its low byte).
WINDOWS_INTERRUPTED = 0xC000013A & 0xFF
# Names qbv gives an unfinished model, on every system: its mark, then eight hex digits.
TEMPORARY_NAME = re.compile(r"\.001\.xyz\.qbv-[0-9a-f]{8}")
# Names its sweep also takes for its own: its mark, then mkstemp's six letters or digits.
SWEPT_NAME = re.compile(r"\.001\.xyz\.qbv-(?:[0-9a-f]{8}|[A-Za-z0-9]{6})")
REFUSED_CHANGED = b"qbv: '001.xyz' changed while qbv was running, and was left as it is\n"


def note_naming(value):
    """A note as standard error shows it, known by the value it names: one "qbv: " line. Its
    wording is its maker's, checked where the notes are made."""
    return re.compile(rb"qbv: [^\r\n]*" + re.escape(value) + rb"[^\r\n]*\r?\n")


def followed_by(first, second):
    """Standard error that is first's lines, then second's, each bytes or a note_naming()."""
    return re.compile(b"".join(part.pattern if isinstance(part, re.Pattern) else re.escape(part)
                               for part in (first, second)))


def err_matches(err, expected):
    """Whether standard error is expected: bytes to the byte, or the lines of a pattern."""
    if isinstance(expected, re.Pattern):
        return expected.fullmatch(bytes(err)) is not None
    return err == expected


# What a run of 99999.5 oxygens says of its count: the one note, on the count it names.
NOTE_99999_5 = note_naming(b"99999.5")


def blocked_in_pipe_write(process):
    """Whether a thread of the process (under Wine, of the Windows program) waits in a write to
    a full pipe or FIFO, as the kernel names the wait."""
    for task in os.listdir("/proc/%d/task" % process.pid):
        try:
            if b"pipe_write" in read("/proc/%d/task/%s/wchan" % (process.pid, task)):
                return True
        except FileNotFoundError:
            pass
    return False


def bytes_held(fd):
    held = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, held)
    return int.from_bytes(held, sys.byteorder)


class Qbv:
    """One run of the program with its standard streams on pipes (or as given)."""

    def __init__(self, args, folder, preexec=None, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                 fault=None, launcher=(), stderr=subprocess.PIPE, wine_debug=None):
        command = list(launcher) + list(args.emulator)
        if fault:
            expect(args.faulty, "this case needs the test build qbv_faulty (--faulty)")
            command += [args.faulty]
        else:
            command += [args.qbv]
        env = dict(os.environ)
        if fault:
            env["QBV_FAIL"] = fault
        if wine_debug:
            # Wine's own trace of the calls the program makes, on its standard error.
            env["WINEDEBUG"] = wine_debug
        self.windows = args.windows
        self.process = subprocess.Popen(
            command, cwd=folder, stdin=stdin, stdout=stdout, stderr=stderr,
            preexec_fn=preexec, env=env)
        self.out = bytearray()
        self.err = bytearray()
        self.selector = selectors.DefaultSelector()
        if self.process.stdout:
            self.selector.register(self.process.stdout, selectors.EVENT_READ)
        if self.process.stderr:
            self.selector.register(self.process.stderr, selectors.EVENT_READ)

    def type(self, text):
        """Types text; a program that has already ended (a refusal before any answer is read)
        has no one left to type to, and how it ended is what the case checks."""
        try:
            self.process.stdin.write(text)
            self.process.stdin.flush()
        except BrokenPipeError:
            pass

    def pump(self, until, what, seconds=DEADLINE):
        """Reads standard output and error until until() holds or both have ended."""
        end = time.monotonic() + seconds
        while not until():
            if not self.selector.get_map():
                return
            expect(time.monotonic() < end, "no " + what + " within %g s" % seconds)
            for key, _ in self.selector.select(timeout=0.1):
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

    def wait_ended(self, seconds=DEADLINE, what="end of the run"):
        """Reads both streams to their end and waits for the process, stdin left as it is."""
        self.pump(lambda: False, what, seconds)
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise CaseFailed("the program did not end: " + what)

    def end_input(self):
        """Ends the input, as Ctrl-D does; text typed to a program that had already ended stays
        buffered, and its last flush has no reader either."""
        if self.process.stdin:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass

    def finish(self):
        self.end_input()
        return self.wait_ended()

    def lines(self, text):
        return text.replace(b"\n", b"\r\n") if self.windows else text


def model_path(folder):
    return os.path.join(folder, "001.xyz")


def reference_sha256(args, dialogue, column=2):
    """The SHA-256 of the reference model of dialogue, with LF line ends; column 3 is that of
    its console."""
    with open(os.path.join(args.fixtures, "reference_models.tsv")) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if not line.startswith("#") and fields[0] == dialogue:
                return fields[column]
    raise CaseFailed("no reference model for " + dialogue)


def lf(data):
    return data.replace(b"\r\n", b"\n")


def lf_sha256(data):
    return hashlib.sha256(lf(data)).hexdigest()


def sodium_model(args):
    """The published model of "4 y Na", as LF text."""
    return read(os.path.join(args.fixtures, "count4_na.xyz"))


def left_in(folder, *kept):
    return sorted(set(os.listdir(folder)) - {"001.xyz"} - set(kept))


def only_the_model_in(folder, *kept):
    left = left_in(folder, *kept)
    expect(not left, "left behind in the folder: %s" % left)


def expect_ending(run, status, expected_status, expected_err):
    """The exit status, and standard error as the program's platform writes it."""
    expect(status == expected_status, "exit status %d, expected %d; standard error %r" % (
        status, expected_status, bytes(run.err)))
    if not isinstance(expected_err, re.Pattern):
        expected_err = run.lines(expected_err)
    expect(err_matches(run.err, expected_err), "standard error: %r" % bytes(run.err))


def expect_earlier_model(folder, *kept):
    expect(read(model_path(folder)) == EARLIER, "the earlier model is gone")
    only_the_model_in(folder, *kept)


def expect_reference_model(args, folder, dialogue):
    expect(lf_sha256(read(model_path(folder))) == reference_sha256(args, dialogue),
           "001.xyz is not the whole model of " + dialogue)
    only_the_model_in(folder)


def expect_sodium_model(args, path):
    expect(lf(read(path)) == sodium_model(args), path + " is not the published model of 4 y Na")


def interrupted_status(run, number):
    """Ended as an interrupted program ends: by the signal itself, or on Windows with
    STATUS_CONTROL_C_EXIT."""
    return WINDOWS_INTERRUPTED if run.windows else -number


def expect_interrupted(run, status, number):
    expect_ending(run, status, interrupted_status(run, number), b"qbv: interrupted\n")


def limited(kind, size):
    """A preexec function that sets a resource limit of the child, soft and hard."""
    return lambda: resource.setrlimit(kind, (size, size))


no_core_files = limited(resource.RLIMIT_CORE, 0)


def where(args):
    return "wine" if args.windows else "native"


# Runs mid-run and at a prompt, ended by a signal.

def start_mid_run(args, folder, **options):
    """A run of 10^6 oxygens once it has printed a megabyte of trace, the model well begun."""
    run = Qbv(args, folder, preexec=no_core_files, **options)
    run.type(b"1000000 y K\n")
    run.pump(lambda: len(run.out) >= TRACE_BEFORE_SIGNAL, "megabyte of trace")
    return run


def interrupt_mid_run(args, folder, number, fault=None):
    """Also where the unfinished model has a hidden name from the start (fault): the handler
    removes it."""
    run = start_mid_run(args, folder, fault=fault)
    run.process.send_signal(number)
    printed = len(run.out)
    status = run.finish()
    expect_interrupted(run, status, number)
    expect_earlier_model(folder)
    # A run that went on after the signal would print the whole 150 MB of trace.
    after = len(run.out) - printed
    expect(after <= TRACE_AFTER_SIGNAL[where(args)],
           "%d bytes of trace after the interruption, at most %d expected" % (
               after, TRACE_AFTER_SIGNAL[where(args)]))
    return "%d bytes of trace after the signal" % after


def interrupt_at_prompt(args, folder, number):
    """The run ends at once: standard input stays open, and no more answers come."""
    run = Qbv(args, folder, preexec=no_core_files)
    run.type(b"6\n")
    run.wait_for(METAL_PROMPT)
    run.process.send_signal(number)
    status = run.wait_ended(PROMPT_END[where(args)], "end of the run while stdin stays open")
    run.end_input()
    expect_interrupted(run, status, number)
    # Standard output is no terminal: the handler adds no line end to what the run showed.
    shown = run.lines(read(os.path.join(args.fixtures, "banner.txt"))) + COUNT_PROMPT + \
        METAL_PROMPT
    expect(run.out == shown, "standard output ends %r" % bytes(run.out[-80:]))
    expect_earlier_model(folder)


# Runs of the race between Ctrl-C at a prompt and the end of input that comes with it: enough
# that a run ending with two last lines, or none, shows in every test run.
RACE_RUNS = 40


def interrupt_with_end_of_input(args, folder):
    """Ctrl-C at the metal prompt and the end of input at once, run after run: each run ends
    with exactly one last line, either the refusal for the missing answer (status 1) or the
    interruption's, never both, never a byte more."""
    refused = interrupted = 0
    for attempt in range(RACE_RUNS):
        run = Qbv(args, folder, preexec=no_core_files)
        run.type(b"6\n")
        run.wait_for(METAL_PROMPT)
        run.process.send_signal(signal.SIGINT)
        run.end_input()
        status = run.wait_ended()
        refusal = run.lines(b"qbv: " + METAL_REFUSAL + b", got end of input\n")
        if status == 1:
            expect(run.err == refusal, "run %d: status 1, standard error %r" % (
                attempt, bytes(run.err)))
            refused += 1
        else:
            expect_interrupted(run, status, signal.SIGINT)
            interrupted += 1
        expect_earlier_model(folder)
    return "%d refused, %d interrupted" % (refused, interrupted)


def killed(args, folder, number, at_prompt, fault=None):
    """Ended by a signal it cannot clean up after (SIGKILL; under Wine SIGTERM too, which Wine
    turns into an end of the process). Returns what is left beside the earlier model."""
    if at_prompt:
        run = Qbv(args, folder, preexec=no_core_files, fault=fault)
        run.type(b"6\n")
        run.wait_for(METAL_PROMPT)
    else:
        run = start_mid_run(args, folder, fault=fault)
    run.process.send_signal(number)
    status = run.finish()
    expect(status == -number, "exit status %d, expected %d" % (status, -number))
    expect(read(model_path(folder)) == EARLIER, "the earlier model is gone")
    return left_in(folder)


def killed_leaves_nothing(args, folder, number, at_prompt):
    left = killed(args, folder, number, at_prompt)
    expect(not left, "left behind in the folder: %s" % left)


def killed_without_unnamed_files(args, folder, at_prompt):
    """Where the file system refuses an unnamed file, the kill leaves qbv's temporary file, and
    the next run that creates a model removes it."""
    left = killed(args, folder, signal.SIGKILL, at_prompt, fault="nameless:95")
    expect(len(left) == 1 and TEMPORARY_NAME.fullmatch(left[0]),
           "the forced fallback left %s, expected one temporary file" % left)
    complete = Qbv(args, folder)
    complete.type(b"4 y Na\n")
    expect_ending(complete, complete.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


# What the earlier runs left, swept by the next one.

def sweep_names(args, folder):
    """Only names qbv itself gives its unfinished models are removed, and only this user's
    regular files of one link: the user's own files of like names (qbv's without its mark, as
    rsync and mktemp give them, a backup, a read-only one), a hard link that is the earlier
    model's only other name, a folder and a link with qbv's own name stay byte for byte."""
    if args.windows:
        swept = [".001.xyz.qbv-0123abcd", ".001.xyz.qbv-456789ef"]
        folder_name, link_name = ".001.xyz.qbv-f01d0000", ".001.xyz.qbv-11111111"
        kept = [".001.xyz.0123abcd", ".001.xyz.20251222", ".001.XYZ.qbv-55555555",
                ".001.xyz.qbv-0123abc", ".001.xyz.qbv-0123abcde", ".001.xyz.qbv-0123ABCD",
                ".001.xyz.qbv-0123abcg", "001.xyz.qbv-0123abcd", ".002.xyz.qbv-0123abcd"]
    else:
        swept = [".001.xyz.qbv-Ab3dE9", ".001.xyz.qbv-000000"]
        folder_name, link_name = ".001.xyz.qbv-Fold01", ".001.xyz.qbv-Link01"
        kept = [".001.xyz.Ab3dE9", ".001.xyz.000000", ".001.xyz.ABCDEF", ".001.xyz.backup",
                ".001.xyz.qbv-Ab3dE", ".001.xyz.qbv-Ab3dE9x", ".001.xyz.qbv-Ab-dE9",
                "001.xyz.qbv-Ab3dE9", ".002.xyz.qbv-Ab3dE9", ".001.xyz.QBV-Ab3dE9"]
    for name in swept + kept:
        write(os.path.join(folder, name), OTHER)
    os.chmod(os.path.join(folder, kept[1]), 0o444)
    os.mkdir(os.path.join(folder, folder_name))
    kept.append(folder_name)
    # A hard link is another name of a file that is someone's: here the earlier model's.
    hard_link = ".001.xyz.qbv-00aabbcc" if args.windows else ".001.xyz.qbv-hardAB"
    os.link(model_path(folder), os.path.join(folder, hard_link))
    kept.append(hard_link)
    # A link with qbv's name is never followed: what it points to stays.
    kept.append("precious.xyz")
    write(os.path.join(folder, "precious.xyz"), OTHER)
    os.symlink("precious.xyz", os.path.join(folder, link_name))
    kept.append(link_name)
    run = Qbv(args, folder)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    left = left_in(folder)
    expect(left == sorted(kept), "after the run the folder holds %s, expected %s" % (
        left, sorted(kept)))
    for name in kept:
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path) and name != hard_link:
            expect(read(path) == OTHER, name + " was changed")
    expect(read(os.path.join(folder, hard_link)) == EARLIER,
           "the earlier model's other name no longer holds it")
    expect(os.path.islink(os.path.join(folder, link_name)), "the link was replaced")


def sweep_spares_a_held_file(args, folder):
    """A leftover another live process holds (locked; on Windows open) is not removed, and
    the next run after it is let go removes it."""
    name = ".001.xyz.qbv-0123abcd" if args.windows else ".001.xyz.qbv-Ab3dE9"
    leftover = os.path.join(folder, name)
    write(leftover, OTHER)
    if args.windows:
        holder = subprocess.Popen(list(args.emulator) + [args.hold, name, "%d" % (DEADLINE * 1000)],
                                  cwd=folder, stdout=subprocess.PIPE, stdin=subprocess.PIPE)
        expect(holder.stdout.readline() == b"held\r\n", "the helper does not hold " + name)
    else:
        lock = open(leftover, "rb")
        fcntl.flock(lock, fcntl.LOCK_EX)
    run = Qbv(args, folder)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect(left_in(folder) == [name], "a held leftover was removed")
    if args.windows:
        holder.stdin.close()
        holder.kill()
        holder.wait()
    else:
        lock.close()
    again = Qbv(args, folder)
    again.type(b"4 y Na\n")
    expect_ending(again, again.finish(), 0, b"")
    only_the_model_in(folder)


def sweep_spares_a_live_run(args, folder):
    """A run waiting at the metal question with a named unfinished model keeps it while another
    run finishes beside it."""
    waiting = Qbv(args, folder, fault="nameless:95")
    waiting.type(b"6\n")
    waiting.wait_for(METAL_PROMPT)
    left = left_in(folder)
    expect(len(left) == 1, "the waiting run has no temporary file: %s" % left)
    other = Qbv(args, folder)
    other.type(b"5 n\n")
    expect_ending(other, other.finish(), 0, b"")
    expect(left_in(folder) == left, "the other run removed the waiting run's file")
    waiting.type(b"y Na\n")
    waiting.finish()
    only_the_model_in(folder)


# The console before the file.

def final_flush_blocked(args, folder):
    """A console of 4 KiB nobody reads holds up the run's last write to it, which comes before
    the model replaces the earlier one; an interruption then leaves the earlier model and says
    so. Under Wine the console event may come only once the pipe is read and the model is in
    place: it then ends the run with the new model, or the run has ended before it came."""
    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
    run = Qbv(args, folder, stdout=writer)
    os.close(writer)
    run.type(b"250 y Rb\n")
    # The whole trace of 250 oxygens fits the console's buffer: the run writes it at the end,
    # once every prompt is through, and that write waits for a reader.
    prompts = len(run.lines(read(os.path.join(args.fixtures, "banner.txt")))) + len(
        COUNT_PROMPT + METAL_PROMPT + SYMBOL_PROMPT)
    deadline_wait(lambda: blocked_in_pipe_write(run.process) and bytes_held(reader) >= prompts,
                  "console write blocked after the prompts", DEADLINE)
    expect(read(model_path(folder)) == EARLIER,
           "the new model replaced the earlier one before the console had all of the trace")
    run.process.send_signal(signal.SIGINT)
    if args.windows:
        # Not a wait for anything: time for Wine's console event, so that the interrupted ending
        # is the one seen most often; either ending passes.
        time.sleep(0.5)
    console = b""
    while True:
        data = os.read(reader, 1 << 16)
        if not data:
            break
        console += data
    os.close(reader)
    status = run.finish()
    model = read(model_path(folder))
    only_the_model_in(folder)
    if args.windows and lf_sha256(model) == reference_sha256(args, "250 y Rb"):
        if status == 0:
            expect(run.err == b"", "standard error: %r" % bytes(run.err))
            return "the console event came after the run"
        expect_interrupted(run, status, signal.SIGINT)
        return "the console event came after the model was in place"
    expect_interrupted(run, status, signal.SIGINT)
    expect(model == EARLIER, "interrupted, but 001.xyz is no longer the earlier model")
    return "interrupted"


def signal_after_the_model_is_in_place(args, folder):
    """A signal that arrives once the swap has begun is let in once it is done: the run still
    ends by it, with the new model in place (strace delivers SIGINT as the swap starts)."""
    trace = os.path.join(folder, "..", "strace.txt")
    run = Qbv(args, folder, preexec=no_core_files,
              launcher=[args.strace, "-f", "-qq", "-o", trace,
                        "-e", "trace=rename,renameat,renameat2",
                        "-e", "inject=rename,renameat,renameat2:signal=SIGINT"])
    run.type(b"4 y Na\n")
    expect_interrupted(run, run.finish(), signal.SIGINT)
    expect("SIGINT" in open(trace).read(), "no SIGINT was delivered at the rename")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def strace_injecting(args, folder, calls, injection):
    """strace as the launcher of a run: each of calls made to do what injection says."""
    trace = os.path.join(folder, "..", "strace.txt")
    return [args.strace, "-f", "-qq", "-o", trace, "-e", "trace=" + calls,
            "-e", "inject=%s:%s" % (calls, injection)]


RENAMES = "rename,renameat,renameat2"


def system_call_fails(args, folder, calls, error, message, fault=None):
    """A step of the replace that the system itself refuses (strace makes the call fail, where
    QBV_FAIL would stop before it): the refusal is said, the earlier model stays, nothing else
    is left. A fault, where given, also makes the file system one without nameless files."""
    run = Qbv(args, folder, fault=fault,
              launcher=strace_injecting(args, folder, calls, "error=" + error))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: " + message + b"\n")
    expect_earlier_model(folder)


def mode_not_kept(args, folder, error, earlier):
    """A file system that keeps no permissions (fchmod refused as such a one refuses it, by
    strace): the model takes its place with the permissions the system gave it, and the run says
    nothing of them."""
    if not earlier:
        os.remove(model_path(folder))
    run = Qbv(args, folder, launcher=strace_injecting(args, folder, "fchmod", "error=" + error))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect("(INJECTED)" in open(os.path.join(folder, "..", "strace.txt")).read(),
           "no fchmod was refused")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)
    mode = os.stat(model_path(folder)).st_mode & 0o7777
    expect(mode == 0o600, "the model has mode %o, expected the 600 it was made with" % mode)


def on_a_file_system_without_modes(args, folder):
    """On vfat through FUSE (fusefat), which has no nameless files, no swap and no permissions
    of its own: a new model and a replaced one both take their place, with the permissions the
    file system shows for every file, and no change of them is asked."""
    fusefat, mkfs = shutil.which("fusefat"), shutil.which("mkfs.vfat")
    if not (fusefat and mkfs and os.path.exists("/dev/fuse")):
        return "not run: needs fusefat, mkfs.vfat and /dev/fuse"
    image, mounted = os.path.join(folder, "..", "vfat.img"), os.path.join(folder, "..", "vfat")
    with open(image, "wb") as f:
        f.truncate(8 << 20)
    subprocess.run([mkfs, image], check=True, stdout=subprocess.DEVNULL)
    os.mkdir(mounted)
    if subprocess.run([fusefat, "-o", "rw+", image, mounted], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        return "not run: FUSE does not mount here"
    try:
        trace = os.path.join(folder, "..", "strace.txt")
        for dialogue in ("46 n", "250 y Rb"):
            launcher = [args.strace, "-f", "-qq", "-o", trace, "-e", "trace=chmod,fchmod,"
                        "fchmodat"] if args.strace else []
            run = Qbv(args, mounted, launcher=launcher)
            run.type(dialogue.encode() + b"\n")
            expect_ending(run, run.finish(), 0, b"")
            expect_reference_model(args, mounted, dialogue)
            if args.strace:
                asked = [line for line in open(trace) if "chmod" in line]
                expect(not asked, "a change of permissions was asked: %s" % asked)
        return "mode %o" % (os.stat(model_path(mounted)).st_mode & 0o7777)
    finally:
        subprocess.run(["fusermount", "-u", mounted], check=False)


def model_close_refused(args, folder, error, message):
    """The close of the finished model refused by the system (strace fails that one close,
    found by a first run that only traces): the run says so, the earlier model stays and nothing
    is left."""
    trace = os.path.join(folder, "..", "strace.txt")
    looked = Qbv(args, folder, launcher=[args.strace, "-f", "-qq", "-y", "-o", trace,
                                         "-e", "trace=close"])
    looked.type(b"4 y Na\n")
    expect_ending(looked, looked.finish(), 0, b"")
    closes = [line for line in open(trace) if re.search(r"\bclose\(", line)]
    nameless = re.compile(r"close\(\d+<%s/#\d+>\(deleted\)\)" % re.escape(
        os.path.realpath(folder)))
    model = [i for i, line in enumerate(closes) if nameless.search(line)]
    expect(model, "no close of the unfinished model in " + "".join(closes))
    write(model_path(folder), EARLIER)
    run = Qbv(args, folder, launcher=strace_injecting(
        args, folder, "close", "error=%s:when=%d" % (error, model[0] + 1)))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: " + message + b"\n")
    expect_earlier_model(folder)


def hidden_name_taken(args, folder):
    """Without nameless files, a hidden name that another file took first (strace makes its
    exclusive create fail with EEXIST, as a file of that name would; the call is found by a
    first run that only traces) is given up for another: the model still takes its place, and
    nothing is left."""
    trace = os.path.join(folder, "..", "strace.txt")
    looked = Qbv(args, folder, fault="nameless:%d" % errno.EOPNOTSUPP,
                 launcher=[args.strace, "-f", "-qq", "-o", trace, "-e", "trace=openat"])
    looked.type(b"4 y Na\n")
    expect_ending(looked, looked.finish(), 0, b"")
    opens = [line for line in open(trace) if re.search(r"\bopenat\(", line)]
    named = [i for i, line in enumerate(opens) if "O_EXCL" in line and ".001.xyz.qbv-" in line]
    expect(named, "no exclusive create of a hidden name in " + "".join(opens))
    write(model_path(folder), EARLIER)
    run = Qbv(args, folder, fault="nameless:%d" % errno.EOPNOTSUPP, launcher=strace_injecting(
        args, folder, "openat", "error=EEXIST:when=%d" % (named[0] + 1)))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect("(INJECTED)" in open(trace).read(), "no create was refused")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def first_call_matching(args, folder, call, pattern):
    """Which of the run's calls of one kind (1 for its first) is the first that matches pattern,
    as a complete run that strace only traces makes them; the folder is made as it was again."""
    trace = os.path.join(folder, "..", "strace.txt")
    looked = Qbv(args, folder, launcher=[args.strace, "-f", "-qq", "-o", trace,
                                         "-e", "trace=" + call])
    looked.type(b"4 y Na\n")
    expect_ending(looked, looked.finish(), 0, b"")
    calls = [line for line in open(trace) if re.search(r"\b%s\(" % call, line)]
    matching = [i for i, line in enumerate(calls) if re.search(pattern, line)]
    expect(matching, "no %s matching %r in %s" % (call, pattern, "".join(calls)))
    write(model_path(folder), EARLIER)
    return matching[0] + 1


def nameless_refused(args, folder, error):
    """A file system that refuses nameless files (strace fails the O_TMPFILE open, found by a
    first run that only traces) in one of the ways a kernel or file system says so: the model is
    made under a hidden name instead, and replaces the earlier one, nothing left; any other
    refusal of that open is the run's refusal."""
    trace = os.path.join(folder, "..", "strace.txt")
    nameless = first_call_matching(args, folder, "openat", "O_TMPFILE")
    run = Qbv(args, folder, launcher=strace_injecting(
        args, folder, "openat", "error=%s:when=%d" % (error, nameless)))
    run.type(b"4 y Na\n")
    status = run.finish()
    log = open(trace).read()
    expect(re.search(r"O_TMPFILE.*= -1 %s .*\(INJECTED\)" % error, log),
           "the nameless file was not refused: " + log)
    if error == "EACCES":
        expect_ending(run, status, 1, b"qbv: cannot create a temporary file beside '001.xyz': "
                      b"permission denied\n")
        expect_earlier_model(folder)
        return
    expect_ending(run, status, 0, b"")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def signal_at_a_failed_rename(args, folder):
    """A signal that arrives with a rename that fails finds the run unfinished: it ends as
    interrupted, the earlier model kept."""
    run = Qbv(args, folder, preexec=no_core_files,
              launcher=strace_injecting(args, folder, RENAMES, "error=EIO:signal=SIGINT"))
    run.type(b"4 y Na\n")
    expect_interrupted(run, run.finish(), signal.SIGINT)
    expect_earlier_model(folder)


def signal_at_the_rename_with_a_full_console(args, folder):
    """A signal that comes with the swap ends the run once the model is in place, before the
    refusal for a console that could not be written: one last line, the interruption's."""
    with open("/dev/full", "wb") as console:
        run = Qbv(args, folder, stdout=console, preexec=no_core_files,
                  launcher=strace_injecting(args, folder, RENAMES, "signal=SIGINT"))
    run.type(b"4 y Na\n")
    expect_interrupted(run, run.finish(), signal.SIGINT)
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def pending_interruption(args, folder):
    """A signal that arrives while the banner cannot be printed (a console pipe already full)
    ends the run though standard input stays open and empty: natively the write it cuts short
    says so; under Wine the write goes on once the pipe is read, and the read that follows must
    see the interruption."""
    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
    os.write(writer, b"-" * 4096)
    run = Qbv(args, folder, stdout=writer, preexec=no_core_files)
    os.close(writer)
    deadline_wait(lambda: blocked_in_pipe_write(run.process), "banner blocked in its write",
                  DEADLINE)
    run.process.send_signal(signal.SIGINT)
    end = time.monotonic() + PROMPT_END[where(args)]
    os.set_blocking(reader, False)
    status = None
    while status is None:
        expect(time.monotonic() < end, "the run did not end with standard input open")
        try:
            if not os.read(reader, 1 << 16):
                status = run.process.wait(timeout=PROMPT_END[where(args)])
        except BlockingIOError:
            time.sleep(0.01)
    os.close(reader)
    run.end_input()
    run.pump(lambda: False, "standard error")
    expect_interrupted(run, status, signal.SIGINT)
    expect_earlier_model(folder)


def write_blocked(args, folder):
    """001.xyz a FIFO whose reader never reads: the write blocks, and an interruption then ends
    the run as interrupted, not with the write's own error."""
    os.remove(model_path(folder))
    os.mkfifo(model_path(folder))
    fifo = os.open(model_path(folder), os.O_RDONLY | os.O_NONBLOCK)
    run = Qbv(args, folder, preexec=no_core_files)
    run.type(b"100000 y K\n")
    deadline_wait(lambda: blocked_in_pipe_write(run.process) and bytes_held(fifo) > 0,
                  "write blocked on the FIFO", DEADLINE)
    run.process.send_signal(signal.SIGINT)
    status = run.wait_ended(PROMPT_END[where(args)], "end of the run with the write blocked")
    os.close(fifo)
    run.end_input()
    expect_interrupted(run, status, signal.SIGINT)
    expect(stat.S_ISFIFO(os.lstat(model_path(folder)).st_mode), "the FIFO is gone")
    only_the_model_in(folder)


# Runs cut short, limited, or side by side.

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


def expect_finished_or_overtaken(run, status, note):
    """A run beside others in one folder completes; or, where another run's model took 001.xyz's
    place in the instant between this one's last look and its swap, it is refused as changed,
    and its own model goes."""
    if status == 1:
        expect_ending(run, status, 1, followed_by(note, REFUSED_CHANGED))
        return 1
    expect_ending(run, status, 0, note)
    return 0


def two_runs_at_once(args, folder):
    """Both runs are let go together, once both wait at the first prompt, and overlap."""
    dialogues = ["100000 y K", "99999.5 n"]
    notes = [b"", NOTE_99999_5]
    runs = [Qbv(args, folder) for _ in dialogues]
    for run in runs:
        run.wait_for(COUNT_PROMPT)
    for run, dialogue in zip(runs, dialogues):
        run.type(dialogue.encode() + b"\n")
    for run, note in zip(runs, notes):
        expect_finished_or_overtaken(run, run.finish(), note)
    model = lf_sha256(read(model_path(folder)))
    expect(model in [reference_sha256(args, d) for d in dialogues],
           "001.xyz is neither whole model")
    only_the_model_in(folder)


def refused_after_another_finished(args, folder):
    waiting = Qbv(args, folder)
    waiting.type(b"6\n")
    waiting.wait_for(METAL_PROMPT)
    elsewhere = folder + "-other"
    os.makedirs(elsewhere)
    finished = Qbv(args, elsewhere)
    finished.type(b"5 n\n")
    expect_ending(finished, finished.finish(), 0, b"")
    other = Qbv(args, folder)
    other.type(b"5 n\n")
    expect(other.finish() == 0, "the other run failed: %r" % other.err)
    waiting.type(b"y Sodium\n")
    expect(waiting.finish() == 1, "the refused run did not exit 1")
    expect(read(model_path(folder)) == read(model_path(elsewhere)),
           "the refused run did not leave the other run's model")
    only_the_model_in(folder)


def endless_white_space(args, folder, before, refusal):
    """Blanks without end before an answer are refused once there are too many, at once."""
    run = Qbv(args, folder)
    run.type(before)
    run.wait_for(COUNT_PROMPT)
    blanks = (b" " if before else b"\n") * (1 << 16)
    started = time.monotonic()

    def feed():
        try:
            while True:
                run.process.stdin.write(blanks)
        except (BrokenPipeError, ValueError, OSError):
            pass

    feeder = threading.Thread(target=feed, daemon=True)
    feeder.start()
    status = run.wait_ended(DEADLINE, "refusal of endless white space")
    took = time.monotonic() - started
    expect_ending(run, status, 1, b"qbv: " + refusal +
                  b", got more than 1048576 bytes of white space\n")
    expect(took < REFUSAL_TIME[where(args)], "the refusal took %.2f s" % took)
    expect_earlier_model(folder)


# Links, folders and permissions, as they are when the model replaces the file.

def make_chain(folder, links, target):
    """001.xyz -> l1 -> ... -> l<links-1> -> target: links symbolic links in all."""
    names = ["001.xyz"] + ["l%d" % i for i in range(1, links)]
    for name, next_name in zip(names, names[1:] + [target]):
        os.symlink(next_name, os.path.join(folder, name))
    return {name: next_name for name, next_name in zip(names, names[1:] + [target])}


def expect_links(folder, links):
    for name, target in links.items():
        path = os.path.join(folder, name)
        expect(os.path.islink(path) and os.readlink(path) == target,
               "the link %s -> %s is gone" % (name, target))


def link_chain(args, folder, links):
    """The system follows 40 links and no more: a chain within that limit is replaced through,
    a longer one refused as a plain open refuses it, and no link of either becomes a file."""
    os.rename(model_path(folder), os.path.join(folder, "real.xyz"))
    chain = make_chain(folder, links, "real.xyz")
    run = Qbv(args, folder)
    run.type(b"4 y Na\n")
    status = run.finish()
    if links <= 40:
        expect_ending(run, status, 0, b"")
        expect_sodium_model(args, os.path.join(folder, "real.xyz"))
    else:
        expect_ending(run, status, 1, b"qbv: cannot create '001.xyz': "
                      b"too many levels of symbolic links\n")
        expect(read(os.path.join(folder, "real.xyz")) == EARLIER, "the chain's end was changed")
    expect_links(folder, chain)
    only_the_model_in(folder, "real.xyz", *chain)


def chain_into_a_subfolder(args, folder):
    """001.xyz -> models/latest.xyz -> crown.xyz: the model lands at the chain's end, in the
    subfolder, whether a run is refused or completes, and nothing lands beside either link."""
    models = os.path.join(folder, "models")
    os.makedirs(models)
    crown = os.path.join(models, "crown.xyz")
    os.rename(model_path(folder), crown)
    os.symlink("crown.xyz", os.path.join(models, "latest.xyz"))
    os.symlink(os.path.join("models", "latest.xyz"), model_path(folder))
    chain = {"001.xyz": os.path.join("models", "latest.xyz")}
    refused = Qbv(args, folder)
    refused.type(b"4 y Sodium\n")
    expect(refused.finish() == 1, "a bad symbol was accepted")
    expect(read(crown) == EARLIER, "the chain's end lost the earlier model")
    complete = Qbv(args, folder)
    complete.type(b"4 y Na\n")
    expect_ending(complete, complete.finish(), 0, b"")
    expect_sodium_model(args, crown)
    expect_links(folder, chain)
    expect_links(models, {"latest.xyz": "crown.xyz"})
    expect(sorted(os.listdir(folder)) == ["001.xyz", "models"], "left behind in the folder")
    expect(sorted(os.listdir(models)) == ["crown.xyz", "latest.xyz"],
           "left behind beside the chain's end")


def stdout_is_the_link_target(args, folder):
    """Standard output sent to the file 001.xyz links to is the model itself: refused."""
    crown = os.path.join(folder, "crown.xyz")
    os.rename(model_path(folder), crown)
    os.symlink("crown.xyz", model_path(folder))
    with open(crown, "wb") as console:  # as "qbv > crown.xyz" in a shell
        run = Qbv(args, folder, stdout=console)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: standard output is '001.xyz' itself; "
                  b"send the console text elsewhere\n")
    expect_links(folder, {"001.xyz": "crown.xyz"})
    expect(read(crown) == b"", "the refused run wrote to its console or model")
    only_the_model_in(folder, "crown.xyz")


def as_nobody(folder):
    """Root may write any file: a preexec that runs the child as nobody, who owns the folder."""
    if os.getuid() != 0:
        return None
    nobody = pwd.getpwnam("nobody")
    for path in [folder] + [os.path.join(folder, name) for name in os.listdir(folder)]:
        os.lchown(path, nobody.pw_uid, nobody.pw_gid)

    def drop():
        os.setgroups([])
        os.setgid(nobody.pw_gid)
        os.setuid(nobody.pw_uid)
    return drop


def changed_at_metal_question(args, folder, change, check, drop_root=False, setup=None):
    """While the run waits at the metal question, change() acts on 001.xyz; check(run, status)
    then judges the run and what it left."""
    if setup:
        setup(folder)
    preexec = as_nobody(folder) if drop_root and not args.windows else None
    run = Qbv(args, folder, preexec=preexec)
    run.type(b"4\n")
    run.wait_for(METAL_PROMPT)
    change(folder)
    run.type(b"y Na\n")
    check(run, run.finish())


def chmod_600_at_prompt(args, folder):
    os.chmod(model_path(folder), 0o644)

    def check(run, status):
        expect_ending(run, status, 0, b"")
        expect_sodium_model(args, model_path(folder))
        mode = os.stat(model_path(folder)).st_mode & 0o7777
        expect(mode == 0o600, "the new model has mode %o, expected the 600 set while it ran" % mode)
        only_the_model_in(folder)
    changed_at_metal_question(args, folder, lambda f: os.chmod(model_path(f), 0o600), check)


def read_only_at_prompt(args, folder):
    def check(run, status):
        expect_ending(run, status, 1, b"qbv: cannot create '001.xyz': permission denied\n")
        expect_earlier_model(folder)
    changed_at_metal_question(args, folder, lambda f: os.chmod(model_path(f), 0o444), check,
                              drop_root=True)


UNWRITABLE_FOLDER = (b"the folder '.' does not let qbv make files (permission denied); run qbv "
                     b"in a folder you may write to")


def unwritable_folder(args, folder, on_a_terminal):
    """In a folder qbv may not make files in, the refusal names the folder and the reason; at a
    terminal a note says so before the first question, so that nothing is typed in vain."""
    if os.getuid() != 0:
        return "not run as root: no other user to run qbv as"
    drop = as_nobody(folder)
    os.chmod(folder, 0o555)
    refusal = b"qbv: cannot create '001.xyz': " + UNWRITABLE_FOLDER
    if on_a_terminal:
        run = OnATerminal(args, folder, user=drop)
        run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
        expect(run.seen.startswith(b"qbv: " + UNWRITABLE_FOLDER + b"\r\n"),
               "the terminal starts with %r" % run.seen[:200])
        run.type(b"4 y Na\n")
        status = run.finish()
        expect(run.seen.endswith(refusal + b"\r\n"), "the terminal ends with %r" % run.seen[-200:])
        expect(status == 1, "exit status %d, expected 1" % status)
    else:
        run = Qbv(args, folder, preexec=drop)
        run.type(b"4 y Na\n")
        expect_ending(run, run.finish(), 1, refusal + b"\n")
    os.chmod(folder, 0o755)
    expect_earlier_model(folder)


CLOSED_FOLDER = {
    # Windows says a folder closed to everyone but an administrator, as one of installed
    # programs is, only when the file is made; Wine says so of an immutable folder.
    True: b"qbv: cannot create a temporary file beside '001.xyz': permission denied; the folder "
          b"is most likely one of installed programs, such as C:\\Program Files, where only an "
          b"administrator may make files: run qbv in a folder of your own, such as Documents\n",
    False: b"qbv: cannot create '001.xyz': the folder '.' does not let qbv make files "
           b"(operation not permitted); run qbv in a folder you may write to\n",
}


def folder_closed_to_everyone(args, folder):
    """A folder in which no one may make a file, root included (one the file system keeps
    immutable): the refusal says what to do, on Windows where such folders most often are, and
    the folder is left as it was."""
    if subprocess.run(["chattr", "+i", folder], stderr=subprocess.DEVNULL,
                      check=False).returncode != 0:
        return "not run: the folder cannot be made immutable (chattr +i)"
    try:
        run = Qbv(args, folder)
        run.type(b"4 y Na\n")
        status = run.finish()
    finally:
        subprocess.run(["chattr", "-i", folder], check=True)
    expect_ending(run, status, 1, CLOSED_FOLDER[args.windows])
    expect_earlier_model(folder)


def no_note_for_what_is_written_straight(args, folder, what):
    """At a terminal, in a folder qbv may not make files in, 001.xyz that is written straight
    (a link to /dev/null, a FIFO with its reader) needs no file made beside it: no note is given
    before the first question, and the run completes. Run as a user who is not root, for whom the
    folder is closed (root may make files anywhere)."""
    reader = None
    if what == "fifo":
        os.remove(model_path(folder))
        os.mkfifo(model_path(folder), 0o666)
        reader = os.open(model_path(folder), os.O_RDONLY | os.O_NONBLOCK)
    else:
        link(folder, "/dev/null")
    drop = as_nobody(folder)
    os.chmod(folder, 0o555)
    try:
        run = OnATerminal(args, folder, user=drop)
        run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
        expect(not run.seen.startswith(b"qbv: "), "a note before the first question: %r" %
               run.seen[:200])
        run.type(b"4 y Na\n")
        status = run.finish()
    finally:
        os.chmod(folder, 0o755)
        if reader is not None:
            os.close(reader)
    expect(status == 0, "exit status %d; the terminal shows %r" % (status, run.seen[-300:]))
    expect(b"qbv: wrote 001.xyz" in run.seen and run.seen.count(b"qbv: ") == 1,
           "the terminal shows %r" % run.seen[-300:])
    expect_tree(folder, {"001.xyz": ("fifo",) if what == "fifo" else ("link", "/dev/null")})


def unfinished_mode(args, folder, umask, fault):
    """While the run waits at the metal question, its unfinished model, nameless or under its
    hidden name (a file system without nameless files), allows its owner alone to read and write
    it, whatever the umask: no other user reads a model that is not whole."""
    run = Qbv(args, folder, preexec=lambda: os.umask(umask), fault=fault)
    run.type(b"4\n")
    run.wait_for(METAL_PROMPT)
    modes = []
    if fault:
        modes = [os.lstat(os.path.join(folder, name)).st_mode for name in left_in(folder)]
    else:
        fds = "/proc/%d/fd" % run.process.pid
        for fd in os.listdir(fds):
            if re.fullmatch(re.escape(os.path.realpath(folder)) + r"/#\d+ \(deleted\)",
                            os.readlink(os.path.join(fds, fd))):
                modes.append(os.stat(os.path.join(fds, fd)).st_mode)
    expect(modes, "no unfinished model while the run waits")
    for mode in modes:
        expect(mode & 0o7777 == 0o600, "the unfinished model has mode %o under umask %03o" % (
            mode & 0o7777, umask))
    run.type(b"y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def trace_stops_at_the_failed_write(args, folder):
    """A file-size limit of 1 KiB: the first write of the model that fails, which comes as its
    first 64 KiB of records go out, inside a bridge's pair of carbons, ends the run, and no trace
    line follows it: the banner, and the traces of the 245 bridges whose carbons went before it,
    493 lines in all, as "(ulimit -f 1; printf '300 n\\n' | qbv) | wc -l" counts them."""
    run = Qbv(args, folder, preexec=limited(resource.RLIMIT_FSIZE, 1024))
    run.type(b"300 n\n")
    expect_ending(run, run.finish(), 1, b"qbv: cannot write '001.xyz': file too large\n")
    expect(run.out.count(b"\n") == 493, "%d lines on the console, expected 493" %
           run.out.count(b"\n"))
    expect(run.out.endswith(b"\n") and run.out.count(b"chi=") == 245,
           "the console ends %r" % bytes(run.out[-120:]))
    expect_earlier_model(folder)


def absolute_link_from_a_closed_folder(args, folder):
    """qbv runs in a folder below one its user may not search (entered before that was so), and
    001.xyz is an absolute link: the system follows it from the root, and so does qbv."""
    closed = os.path.join(folder, "closed")
    here = os.path.join(closed, "here")
    elsewhere = os.path.join(folder, "elsewhere")
    os.makedirs(here)
    os.mkdir(elsewhere)
    write(os.path.join(elsewhere, "real.xyz"), EARLIER)
    os.symlink(os.path.join(elsewhere, "real.xyz"), model_path(here))
    drop = as_nobody(folder)
    if drop:
        nobody = pwd.getpwnam("nobody")
        for path in (os.path.join(elsewhere, "real.xyz"), here, model_path(here)):
            os.lchown(path, nobody.pw_uid, nobody.pw_gid)
    os.chown(closed, 0, 0)
    os.chmod(closed, 0o700 if os.getuid() == 0 else 0o300)
    try:
        run = Qbv(args, here, preexec=drop)
        run.type(b"4 y Na\n")
        status = run.finish()
    finally:
        os.chmod(closed, 0o755)
    expect_ending(run, status, 0, b"")
    expect_sodium_model(args, os.path.join(elsewhere, "real.xyz"))
    expect(os.listdir(elsewhere) == ["real.xyz"] and os.listdir(here) == ["001.xyz"],
           "left beside the model or the link")


def link_through_proc_of_no_size(args, folder):
    """001.xyz -> /proc/<pid>/exe, a link of /proc whose size the system gives as 0: its whole
    text is read all the same, and the file it names, the program of a process that runs here,
    is replaced (the process keeps its own)."""
    program = os.path.join(folder, "program")
    shutil.copy2(shutil.which("sleep"), program)
    running = subprocess.Popen([program, "60"])
    try:
        link = "/proc/%d/exe" % running.pid
        expect(os.lstat(link).st_size == 0, "the link's size is given")
        os.remove(model_path(folder))
        os.symlink(link, model_path(folder))
        run = Qbv(args, folder)
        run.type(b"4 y Na\n")
        expect_ending(run, run.finish(), 0, b"")
        expect_sodium_model(args, program)
    finally:
        running.kill()
        running.wait()
    only_the_model_in(folder, "program")


def through_a_file_of_proc_as_a_folder(args, folder):
    """001.xyz -> /proc/self/fd/0/x, with the answers read from a file that has since lost its
    name: a file is no folder, whatever the name /proc gives it, and the run is refused as the
    system refuses it."""
    answers = os.path.join(folder, "answers.txt")
    write(answers, b"4 y Na\n")
    stdin = os.open(answers, os.O_RDONLY)
    os.remove(answers)
    link(folder, "/proc/self/fd/0/x")
    run = Qbv(args, folder, stdin=stdin)
    os.close(stdin)
    expect_ending(run, run.wait_ended(), 1, b"qbv: cannot create '001.xyz': not a directory\n")
    expect_tree(folder, {"001.xyz": ("link", "/proc/self/fd/0/x")})


def link_into_a_closed_folder(args, folder):
    """001.xyz -> locked/real.xyz where locked may not be entered: the walk is refused with the
    system's reason, as a plain open is, and the file inside stays as it was."""
    if os.getuid() != 0:
        return "not run as root: no other user to run qbv as"
    locked = os.path.join(folder, "locked")
    os.mkdir(locked, 0o700)
    write(os.path.join(locked, "real.xyz"), OTHER)
    os.remove(model_path(folder))
    os.symlink("locked/real.xyz", model_path(folder))
    drop = as_nobody(folder)
    os.chown(locked, 0, 0)
    run = Qbv(args, folder, preexec=drop)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: cannot create '001.xyz': permission denied\n")
    expect(read(os.path.join(locked, "real.xyz")) == OTHER, "the file inside was changed")
    expect_links(folder, {"001.xyz": "locked/real.xyz"})
    only_the_model_in(folder, "locked")


def read_only_from_the_start(args, folder):
    """A model its owner protected is not replaced, for a user other than root."""
    os.chmod(model_path(folder), 0o444)
    run = Qbv(args, folder, preexec=as_nobody(folder))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: cannot create '001.xyz': permission denied\n")
    expect_earlier_model(folder)


def link_planted_at_prompt(args, folder):
    def plant(f):
        os.rename(model_path(f), os.path.join(f, "elsewhere.xyz"))
        os.symlink("elsewhere.xyz", model_path(f))

    def check(run, status):
        expect_ending(run, status, 1, REFUSED_CHANGED)
        expect_links(folder, {"001.xyz": "elsewhere.xyz"})
        expect(read(os.path.join(folder, "elsewhere.xyz")) == EARLIER,
               "the planted link's target was changed")
        only_the_model_in(folder, "elsewhere.xyz")
    changed_at_metal_question(args, folder, plant, check)


def link_removed_at_prompt(args, folder):
    def setup(f):
        os.rename(model_path(f), os.path.join(f, "crown.xyz"))
        os.symlink("crown.xyz", model_path(f))

    def unlink(f):
        os.remove(model_path(f))
        write(model_path(f), OTHER)

    def check(run, status):
        expect_ending(run, status, 1, REFUSED_CHANGED)
        expect(read(model_path(folder)) == OTHER, "the file put in the link's place was changed")
        expect(read(os.path.join(folder, "crown.xyz")) == EARLIER,
               "the removed link's target was changed")
        only_the_model_in(folder, "crown.xyz")
    changed_at_metal_question(args, folder, unlink, check, setup=setup)


def tree(folder):
    """Every name under folder, links not followed: its path, and what it is ("dir", "fifo",
    the text of a link, or a file's bytes)."""
    found = {}
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(top, name)
            mode = os.lstat(path).st_mode
            key = os.path.relpath(path, folder)
            if stat.S_ISLNK(mode):
                found[key] = ("link", os.readlink(path))
            elif stat.S_ISDIR(mode):
                found[key] = ("dir",)
            elif stat.S_ISFIFO(mode):
                found[key] = ("fifo",)
            else:
                found[key] = ("file", read(path))
    return found


def expect_tree(folder, expected):
    found = tree(folder)
    expect(found == expected, "the folder holds %r, expected %r" % (found, expected))


def link(folder, text, name="001.xyz"):
    path = os.path.join(folder, name)
    if os.path.lexists(path):
        os.remove(path)
    os.symlink(text, path)


def sub_with_the_model(folder):
    """001.xyz -> sub/real.xyz, which holds the earlier model."""
    os.mkdir(os.path.join(folder, "sub"))
    os.rename(model_path(folder), os.path.join(folder, "sub", "real.xyz"))
    link(folder, "sub/real.xyz")


def plain_model(folder):
    pass


# Changes made while qbv waits at the metal question after which the path no longer leads to the
# folder the run holds, or no longer to the same name in it: what is there at first, the change,
# and everything the folder then holds, which the refused run must leave as it is.
WALK_CHANGES = {
    "link_turned_into_a_missing_folder": (
        sub_with_the_model, lambda f: link(f, "missing/real.xyz"),
        {"001.xyz": ("link", "missing/real.xyz"), "sub": ("dir",),
         "sub/real.xyz": ("file", EARLIER)}),
    "target_folder_renamed": (
        sub_with_the_model, lambda f: os.rename(os.path.join(f, "sub"), os.path.join(f, "archive")),
        {"001.xyz": ("link", "sub/real.xyz"), "archive": ("dir",),
         "archive/real.xyz": ("file", EARLIER)}),
    "target_folder_a_dangling_link": (
        sub_with_the_model, lambda f: (
            os.rename(os.path.join(f, "sub"), os.path.join(f, "kept")), link(f, "gone", "sub")),
        {"001.xyz": ("link", "sub/real.xyz"), "sub": ("link", "gone"), "kept": ("dir",),
         "kept/real.xyz": ("file", EARLIER)}),
    "target_folder_replaced": (
        sub_with_the_model, lambda f: (
            os.rename(os.path.join(f, "sub"), os.path.join(f, "kept")),
            os.mkdir(os.path.join(f, "sub"))),
        {"001.xyz": ("link", "sub/real.xyz"), "sub": ("dir",), "kept": ("dir",),
         "kept/real.xyz": ("file", EARLIER)}),
    "file_moved_and_a_link_into_a_missing_folder_planted": (
        plain_model, lambda f: (
            os.rename(model_path(f), os.path.join(f, "moved.xyz")), link(f, "missing/real.xyz")),
        {"001.xyz": ("link", "missing/real.xyz"), "moved.xyz": ("file", EARLIER)}),
}


def walk_changed_at_prompt(args, folder, change):
    """The second walk either reaches the held folder and the same name in it or refuses the run
    as changed: no model is put where the path no longer leads."""
    setup, act, expected = WALK_CHANGES[change]

    def check(run, status):
        expect_ending(run, status, 1, REFUSED_CHANGED)
        expect_tree(folder, expected)
    changed_at_metal_question(args, folder, act, check, setup=setup)


def long_name(length):
    return "m" * (length - 4) + ".xyz"


# Links that no model can be put at the end of, each refused in the words the system or qbv has
# for what it leads to: the link's text, the files beside it, the refusal (None: the run
# completes), and whether it comes before the first question. A name of up to 241 bytes leaves
# room for the hidden name beside it (14 bytes more), which the file system allows up to 255.
EXACT_REFUSALS = {
    "slash_after_a_missing_name": (
        "sub/nothere/", {"sub": ("dir",)}, b"cannot create '001.xyz': is a directory", False),
    "slash_after_a_file": (
        "sub/x.xyz/", {"sub": ("dir",), "sub/x.xyz": ("file", EARLIER)},
        b"cannot create '001.xyz': not a directory", False),
    "closed_descriptor": (
        "/proc/self/fd/9", {},
        b"cannot create '001.xyz': it leads to '/proc/self/fd/9', a descriptor that is not open",
        False),
    "name_of_241_bytes": (long_name(241), {long_name(241): ("file", EARLIER)}, None, False),
    "new_name_in_a_folder_named_fd": (
        "sub/fd/new.xyz", {"sub": ("dir",), "sub/fd": ("dir",)}, None, False),
    "new_name_in_another_folder_of_proc": (
        "/proc/self/new.xyz", {},
        re.compile(rb"qbv: cannot create '001.xyz': the folder '/proc/self/' does not let qbv "
                   rb"make files \((operation not permitted|permission denied)\); run qbv in a "
                   rb"folder you may write to\n"), False),
    "name_of_242_bytes": (
        long_name(242), {long_name(242): ("file", EARLIER)},
        b"cannot create '001.xyz': it leads to '" + long_name(242).encode() + b"', a name of 242 "
        b"bytes, too long for the hidden name beside it that qbv writes the model under; at most "
        b"241 bytes", True),
    "name_of_255_bytes_not_there": (
        long_name(255), {},
        b"cannot create '001.xyz': it leads to '" + long_name(255).encode() + b"', a name of 255 "
        b"bytes, too long for the hidden name beside it that qbv writes the model under; at most "
        b"241 bytes", True),
}


def exact_refusal(args, folder, name):
    text, beside, refusal, at_once = EXACT_REFUSALS[name]
    for path, what in beside.items():
        if what[0] == "dir":
            os.mkdir(os.path.join(folder, path))
        else:
            write(os.path.join(folder, path), what[1])
    link(folder, text)
    run = Qbv(args, folder)
    run.type(b"4 y Na\n")
    status = run.finish()
    expected = dict(beside, **{"001.xyz": ("link", text)})
    if refusal is None:
        expect_ending(run, status, 0, b"")
        expected[text] = ("file", lf(sodium_model(args)))
    else:
        expect_ending(run, status, 1, refusal if isinstance(refusal, re.Pattern) else
                      b"qbv: " + refusal + b"\n")
        banner = run.lines(read(os.path.join(args.fixtures, "banner.txt")))
        expect(run.out == (b"" if at_once else banner + COUNT_PROMPT),
               "standard output: %r" % bytes(run.out[:300]))
    expect_tree(folder, expected)


def folder_at_prompt(args, folder):
    def replace(f):
        os.remove(model_path(f))
        os.mkdir(model_path(f))

    def check(run, status):
        expect_ending(run, status, 1, b"qbv: cannot create '001.xyz': is a directory\n")
        expect(os.path.isdir(model_path(folder)) and not os.listdir(model_path(folder)),
               "the folder 001.xyz was changed")
        only_the_model_in(folder)
    changed_at_metal_question(args, folder, replace, check)


def permissions(args, folder, user=None):
    """A new file has the mode the umask leaves of 0666; a replaced one keeps its own. Also as a
    user who is not root (user, a preexec that makes the run that user's)."""
    def preexec_with(umask):
        def preexec():
            os.umask(umask)
            if user:
                user()
        return preexec
    for umask, expected in [(0o077, 0o600), (0o002, 0o664), (0o027, 0o640), (0o022, 0o644),
                            (0o000, 0o666), (0o004, 0o662)]:
        os.remove(model_path(folder))
        new = Qbv(args, folder, preexec=preexec_with(umask))
        new.type(b"4 n\n")
        expect(new.finish() == 0, "the run failed: %r" % new.err)
        mode = os.stat(model_path(folder)).st_mode & 0o7777
        expect(mode == expected, "a new file under umask %03o has mode %o, expected %o" % (
            umask, mode, expected))
    # The permissions and the sticky bit carry over; the set-user-ID and set-group-ID bits,
    # which would make the new file run with its owner's rights, do not.
    for earlier, expected in [(0o640, 0o640), (0o6755, 0o755), (0o4700, 0o700), (0o2750, 0o750),
                              (0o1644, 0o1644)]:
        os.chmod(model_path(folder), earlier)
        again = Qbv(args, folder, preexec=preexec_with(0o002))
        again.type(b"5 n\n")
        expect(again.finish() == 0, "the run failed: %r" % again.err)
        mode = os.stat(model_path(folder)).st_mode & 0o7777
        expect(mode == expected, "a replaced file of mode %o has mode %o, expected %o" % (
            earlier, mode, expected))
    only_the_model_in(folder)


# Other things about the run and its platform.

def ignored_interrupt_stays_ignored(args, folder):
    """As under nohup or in a background job: SIGINT ignored from the start changes nothing."""
    run = Qbv(args, folder, preexec=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
    run.type(b"100000 y K\n")
    run.pump(lambda: len(run.out) >= TRACE_BEFORE_SIGNAL, "megabyte of trace")
    run.process.send_signal(signal.SIGINT)
    expect_ending(run, run.finish(), 0, b"")
    expect_reference_model(args, folder, "100000 y K")


# What a run does with each standard stream closed at its start: the answers, what was typed and
# what the run ends with (status, standard error and the model it leaves).
UPPER_YES_NOTE = note_naming(b"'Yes'")
CLOSED_STREAM_DIALOGUES = {
    "note": (b"46 Yes\n", 0, UPPER_YES_NOTE, "46 n"),
    "refusal": (b"4 y Sodium\n", 1, b"qbv: the metal symbol must be 1 to 3 printable ASCII "
                b"characters, got 'Sodium'\n", None),
    "complete": (b"4 y Na\n", 0, b"", "4 y Na"),
}
STANDARD_STREAMS = {"stdin": 0, "stdout": 1, "stderr": 2}


def closed_standard_stream(args, folder, stream, dialogue):
    """A standard stream closed when qbv starts is the null device for the run, opened so that
    using it still fails as a closed stream does: no file qbv opens takes its number, so that
    neither a note nor the console's text lands in the model. Reading a closed standard input and
    writing a closed standard output are refused as before; 001.xyz is then the whole model byte
    for byte, or the earlier one, and nothing else is left."""
    number = STANDARD_STREAMS[stream]
    typed, status, err, model = CLOSED_STREAM_DIALOGUES[dialogue]
    if number == 0:
        status, model = 1, None
        err = b"qbv: cannot read standard input: bad file descriptor\n"
    elif number == 1 and status == 0:
        status, err = 1, followed_by(err, b"qbv: cannot write to standard output: bad file "
                                          b"descriptor\n")
    run = Qbv(args, folder, preexec=lambda: os.close(number))
    run.type(typed)
    ended = run.finish()
    expect(ended == status, "exit status %d, expected %d; standard error %r" % (
        ended, status, bytes(run.err)))
    if number != 2:
        expect(err_matches(run.err, err), "standard error: %r" % bytes(run.err))
    if model == "4 y Na":
        expect(read(model_path(folder)) == sodium_model(args),
               "001.xyz is not the published model of 4 y Na byte for byte")
        only_the_model_in(folder)
    elif model:
        expect_reference_model(args, folder, model)
    else:
        expect_earlier_model(folder)


def null_device_refused(args, folder):
    """Where the null device cannot be opened for a closed standard output, the run does not go
    on without it: it says so and leaves the earlier model."""
    trace = os.path.join(folder, "..", "strace.txt")
    run = Qbv(args, folder, preexec=lambda: os.close(1),
              launcher=[args.strace, "-f", "-qq", "-o", trace, "-P", "/dev/null",
                        "-e", "trace=openat", "-e", "inject=openat:error=EACCES"])
    run.type(b"4 y Na\n")
    status = run.finish()
    run.err = bytearray(re.sub(rb".*strace: Requested path .*\n", b"", bytes(run.err)))
    expect_ending(run, status, 1, b"qbv: cannot open the null device for a closed standard "
                  b"stream: permission denied\n")
    expect_earlier_model(folder)


def closed_standard_stream_cases():
    cases = {"closed_stdin": Case(
        lambda a, f: closed_standard_stream(a, f, "stdin", "complete"), *NATIVE)}
    for stream in ("stdout", "stderr"):
        for dialogue in CLOSED_STREAM_DIALOGUES:
            cases["closed_%s_%s" % (stream, dialogue)] = Case(
                lambda a, f, s=stream, d=dialogue: closed_standard_stream(a, f, s, d), *NATIVE)
    return cases


def ignored_signal_while_named(args, folder, number):
    """A signal ignored from the start that comes while the model is named and renamed (strace
    sends it as the link is made) is no interruption: the run completes."""
    run = Qbv(args, folder, preexec=lambda: signal.signal(number, signal.SIG_IGN),
              launcher=strace_injecting(args, folder, "linkat",
                                        "signal=" + signal.Signals(number).name))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect(signal.Signals(number).name in open(os.path.join(folder, "..", "strace.txt")).read(),
           "no signal was delivered at the link")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def small_stack(args, folder):
    """A 128 KiB stack is plenty: no buffer of the run lives there."""
    run = Qbv(args, folder, preexec=limited(resource.RLIMIT_STACK, 128 * 1024))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))


class OnATerminal:
    """One run of the program with all its streams on a pseudo-terminal, as typed at one."""

    def __init__(self, args, folder, stdout=None, fault=None, controlling=False, user=None,
                 stderr=None, launcher=()):
        self.controller, terminal = pty.openpty()
        self.name = os.ttyname(terminal)
        env = dict(os.environ)
        if fault:
            env["QBV_FAIL"] = fault
        self.process = subprocess.Popen(list(launcher) + list(args.emulator) +
                                        [args.faulty if fault else args.qbv],
                                        cwd=folder, stdin=terminal, env=env,
                                        stdout=terminal if stdout is None else stdout,
                                        stderr=terminal if stderr is None else stderr,
                                        close_fds=True,
                                        preexec_fn=self.take_terminal if controlling else user)
        os.close(terminal)
        self.seen = b""

    @staticmethod
    def take_terminal():
        """The terminal becomes the run's own, as a shell's job has it: keys typed there (Ctrl-C)
        signal it."""
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def pause(self):
        """Stops the terminal's output, as Ctrl-S does: every write to it waits."""
        terminal = os.open(self.name, os.O_RDWR | os.O_NOCTTY)
        termios.tcflow(terminal, termios.TCOOFF)
        os.close(terminal)

    def type(self, text):
        os.write(self.controller, text)

    def read_until(self, done, what):
        end = time.monotonic() + DEADLINE
        while not done():
            expect(time.monotonic() < end, "no " + what + " within %g s" % DEADLINE)
            ready, _, _ = select.select([self.controller], [], [], 0.1)
            if not ready:
                continue
            try:
                data = os.read(self.controller, 1 << 16)
            except OSError as e:  # EIO once the program has closed the terminal
                expect(e.errno == errno.EIO, "reading the terminal: %s" % e)
                return
            if not data:
                return
            self.seen += data

    def finish(self):
        """Everything the run shows until it ends, then its exit status."""
        self.read_until(lambda: False, "end of the run")
        os.close(self.controller)
        return self.process.wait(timeout=DEADLINE)


def end_of_input_on_a_terminal(args, folder, answers, tail):
    """On a terminal, the end of input typed there (Ctrl-D) ends the run with one line of its
    own that says at which question, and that the earlier model is as it was."""
    run = OnATerminal(args, folder)
    run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
    if answers:
        run.type(answers)
        run.read_until(lambda: run.seen.endswith(METAL_PROMPT), "metal prompt")
    run.type(b"\x04")  # Ctrl-D at the start of a line: end of input
    status = run.finish()
    expect(status == 1, "exit status %d, expected 1" % status)
    expect(run.seen.endswith(tail), "the terminal ends with %r, expected %r" % (
        run.seen[-120:], tail))
    expect_earlier_model(folder)


def interrupted_at_a_terminal(args, folder, answers, before):
    """On a terminal, the interruption's message starts a line of its own, after a prompt and in
    the middle of a trace line alike: what precedes it is a line end, and before that what was
    shown (before, or for a mid-run signal a piece of a trace line)."""
    run = OnATerminal(args, folder)
    run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
    run.type(answers)
    if before:
        run.read_until(lambda: run.seen.endswith(before), "prompt")
    else:
        run.read_until(lambda: len(run.seen) > TRACE_BEFORE_SIGNAL, "megabyte of trace")
    run.process.send_signal(signal.SIGINT)
    status = run.finish()
    seen = run.seen
    expect(status == -signal.SIGINT, "exit status %d, expected %d" % (status, -signal.SIGINT))
    message = seen.rfind(b"qbv: interrupted\r\n")
    expect(message > 0 and seen.endswith(b"qbv: interrupted\r\n"),
           "the terminal ends with %r" % seen[-120:])
    # At a prompt the run knows the line is open. A signal in the middle of a write to the
    # terminal cannot tell how much of it was shown, so the run takes the line for open: a line
    # that the write happened to end shows as one empty line.
    expect(seen[message - 2:message] == b"\r\n" and (
        not before or seen[message - 3:message - 2] != b"\n"),
           "the message does not start a line of its own: %r" % seen[message - 80:])
    if before:
        expect(seen[:message - 2].endswith(before), "after %r, expected %r" % (
            seen[message - 80:message], before))
    expect_earlier_model(folder)


def console_that_never_takes_the_message(args, folder, console, fault):
    """Standard error a full pipe nobody reads, or the terminal paused (Ctrl-S): the handler's
    message cannot be written, and it is given up after about a second. The run still ends at
    once, by the signal it received, the earlier model kept and no hidden file left."""
    if console == "full_error_pipe":
        reader, writer = os.pipe()
        fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
        os.write(writer, b"-" * 4096)
        run = Qbv(args, folder, stderr=writer, fault=fault, preexec=no_core_files)
        os.close(writer)
        run.type(b"6\n")
        run.wait_for(METAL_PROMPT)
        process = run.process
    else:
        run = OnATerminal(args, folder, fault=fault)
        run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
        run.type(b"6\n")
        run.read_until(lambda: run.seen.endswith(METAL_PROMPT), "metal prompt")
        run.pause()
        process = run.process
    if fault:
        expect(len(left_in(folder)) == 1, "no hidden file while the run waits: %s" %
               left_in(folder))
    sent = time.monotonic()
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout=PROMPT_END[where(args)])
    except subprocess.TimeoutExpired:
        process.kill()
        raise CaseFailed("the run waits in the write of its message")
    took = time.monotonic() - sent
    if console == "full_error_pipe":
        run.finish()
        os.close(reader)
    else:
        os.close(run.controller)
    expect(status == -signal.SIGTERM, "exit status %d, expected %d" % (status, -signal.SIGTERM))
    # The paused terminal holds up both of the handler's writes (the line end, then the
    # message): the second second-long wait must not come, so the run ends well before two.
    expect(console == "full_error_pipe" or took < MESSAGE_GIVEN_UP,
           "the run ended %.2f s after the signal, expected under %g s" % (took, MESSAGE_GIVEN_UP))
    expect_earlier_model(folder)
    return "ended %.2f s after the signal" % took


def closing_line_blocked(args, folder, controlling):
    """A run of "4 y Na" typed at a terminal (its own, where controlling) once the new model is
    in place and its closing line waits on standard error, a full pipe nobody reads; the run,
    and that pipe's end to read."""
    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
    os.write(writer, b"-" * 4096)
    run = OnATerminal(args, folder, stderr=writer, controlling=controlling)
    os.close(writer)
    run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
    run.type(b"4 y Na\n")
    deadline_wait(lambda: lf(read(model_path(folder))) == sodium_model(args) and
                  blocked_in_pipe_write(run.process), "closing line blocked after the replace",
                  DEADLINE)
    return run, reader


def interrupted_after_the_model_is_in_place(args, folder, number):
    """Typed at a terminal, with standard error a full pipe nobody reads: the closing line, which
    follows the model's replace, cannot be written. A signal then still ends the run, by that
    signal, at once, and 001.xyz is the new model."""
    run, reader = closing_line_blocked(args, folder, controlling=False)
    run.process.send_signal(number)
    try:
        status = run.process.wait(timeout=PROMPT_END[where(args)])
    except subprocess.TimeoutExpired:
        run.process.kill()
        raise CaseFailed("the signal did not end the run once the model was in place")
    os.close(run.controller)
    os.close(reader)
    expect(status == -number, "exit status %d, expected %d" % (status, -number))
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def typed_after_the_model_is_in_place(args, folder):
    """Ctrl-C typed at the terminal while the closing line waits on standard error, a full pipe
    nobody reads: the trace on the terminal had ended its last line, and the terminal then shows
    ^C after it, so the handler ends that line before the run ends by the signal."""
    run, reader = closing_line_blocked(args, folder, controlling=True)
    run.type(b"\x03")
    status = run.finish()
    os.close(reader)
    expect(status == -signal.SIGINT, "exit status %d, expected %d" % (status, -signal.SIGINT))
    expect(run.seen.endswith(b"\r\n^C\r\n"), "the terminal ends with %r" % run.seen[-80:])
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def blocked_at_start(args, folder, number):
    """A signal blocked when qbv starts is left as it was, as one ignored then is: sent while the
    run waits at the metal question, it is never taken for an interruption, nor for a failure
    of the replace, and the run completes."""
    run = Qbv(args, folder, preexec=lambda: signal.pthread_sigmask(signal.SIG_BLOCK, [number]))
    run.type(b"4\n")
    run.wait_for(METAL_PROMPT)
    run.process.send_signal(number)
    run.type(b"y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


# Runs in which a burst of ending signals, SIGALRM among them, comes at the metal question.
BURSTS = 8
BURST = (signal.SIGTERM, signal.SIGALRM, signal.SIGHUP, signal.SIGALRM, signal.SIGINT,
         signal.SIGALRM)


def burst_of_signals(args, folder):
    """Ending signals sent together, SIGALRM from outside among them: one of them ends the run,
    and the handler's message is written whole, whichever comes first; a SIGALRM another process
    sends is never taken for the handler's own timer, which gives the message up."""
    for attempt in range(BURSTS):
        run = Qbv(args, folder, preexec=no_core_files)
        run.type(b"4\n")
        run.wait_for(METAL_PROMPT)
        for number in BURST:
            os.kill(run.process.pid, number)
        status = run.finish()
        expect(status in [-number for number in BURST],
               "burst %d: exit status %d, standard error %r" % (attempt, status, bytes(run.err)))
        expect(run.err == b"qbv: interrupted\n", "burst %d: standard error %r" % (
            attempt, bytes(run.err)))
        expect_earlier_model(folder)


def second_signal_while_the_message_waits(args, folder):
    """Standard error a full pipe nobody reads: while the handler's message waits there, a second
    ending signal is held back, and the run ends by the first, once the message is given up."""
    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
    os.write(writer, b"-" * 4096)
    run = Qbv(args, folder, stderr=writer, preexec=no_core_files)
    os.close(writer)
    run.type(b"6\n")
    run.wait_for(METAL_PROMPT)
    run.process.send_signal(signal.SIGTERM)
    deadline_wait(lambda: blocked_in_pipe_write(run.process), "the message blocked", DEADLINE)
    run.process.send_signal(signal.SIGHUP)
    status = run.wait_ended(PROMPT_END[where(args)], "end of the run")
    os.close(reader)
    expect(status == -signal.SIGTERM, "exit status %d, expected %d" % (status, -signal.SIGTERM))
    expect_earlier_model(folder)


def typed_interrupt(args, folder, where_console, quit_key=False):
    """Ctrl-C typed at the terminal: the terminal shows ^C, and the message then starts a line of
    its own and is the last thing shown, at the metal question, mid-trace, and with the console
    sent to a file (nothing of qbv's on the terminal but the questions, shown there too, and the
    message; the file holds the console as ever). Ctrl-\\ (SIGQUIT) is a key typed as well."""
    key, echo, number = ((b"\x1c", b"^\\", signal.SIGQUIT) if quit_key else
                         (b"\x03", b"^C", signal.SIGINT))
    console = None
    if where_console == "in_a_file":
        console = open(os.path.join(folder, "..", "console.txt"), "wb")
    # SIGQUIT's own action would dump a core file, which the run's limit (inherited) stops.
    core_limit = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (0, core_limit[1]))
    try:
        run = OnATerminal(args, folder, stdout=console, controlling=True)
    finally:
        resource.setrlimit(resource.RLIMIT_CORE, core_limit)
    if console:
        console.close()
        run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
        run.type(b"6\n")
        run.read_until(lambda: run.seen.endswith(METAL_PROMPT), "metal prompt")
        expect(read(console.name) == read(os.path.join(args.fixtures, "banner.txt")) +
               COUNT_PROMPT + METAL_PROMPT, "the console file holds %r" % read(console.name))
    else:
        run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
        if where_console == "mid_trace":
            run.type(b"100000 y K\n")
            run.read_until(lambda: len(run.seen) > TRACE_BEFORE_SIGNAL, "megabyte of trace")
        else:
            run.type(b"6\n")
            run.read_until(lambda: run.seen.endswith(METAL_PROMPT), "metal prompt")
    run.type(key)
    status = run.finish()
    seen = run.seen
    expect(status == -number, "exit status %d, expected %d" % (status, -number))
    if where_console == "in_a_file":
        expect(seen == COUNT_PROMPT + b"6\r\n" + METAL_PROMPT + echo + b"\r\nqbv: interrupted\r\n",
               "the terminal shows %r" % seen)
    elif where_console == "at_the_metal_question":
        expect(seen.endswith(METAL_PROMPT + echo + b"\r\nqbv: interrupted\r\n"),
               "the terminal ends with %r" % seen[-120:])
    else:
        shown = seen.rfind(echo)
        expect(shown > 0 and seen.endswith(b"\r\nqbv: interrupted\r\n") and
               seen.find(b"qbv: interrupted") > shown,
               "the terminal ends with %r" % seen[-120:])
    expect_earlier_model(folder)


def no_hidden_attribute(args, folder):
    """The finished model is an ordinary file on Windows: not hidden, as its unfinished self."""
    run = Qbv(args, folder)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    shown = subprocess.run(list(args.emulator) + ["cmd", "/c", "attrib", "001.xyz"], cwd=folder,
                           stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, check=True).stdout
    attributes = re.match(rb"([A-Z ]*)\s[A-Za-z]:\\", shown)
    expect(attributes, "attrib says %r" % shown)
    expect(b"H" not in attributes.group(1), "001.xyz is hidden: %r" % shown)
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def held_open_elsewhere(args, folder, milliseconds, replaced, share_delete=False):
    """Another program holds 001.xyz open without delete sharing when the run replaces it:
    for a few hundred milliseconds the replace waits for it; for longer the run is refused.
    While the file is held the run only looks at it: the unfinished model keeps its delete mark,
    and the rename is tried once the file is let go, never before (Wine's trace of the file
    calls counts both). A holder that shares deleting cannot be told by a look: each try lifts
    the mark for a rename that fails and sets it again, and the refused run leaves nothing."""
    run = Qbv(args, folder, wine_debug="-all,trace+file")
    run.type(b"4\n")
    run.wait_for(METAL_PROMPT)
    holder = subprocess.Popen(list(args.emulator) + [args.hold, "001.xyz", "%d" % milliseconds] +
                              (["delete"] if share_delete else []),
                              cwd=folder, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    expect(holder.stdout.readline() == b"held\r\n", "the helper does not hold 001.xyz")
    answered = time.monotonic()
    run.type(b"y Na\n")
    status = run.finish()
    took = time.monotonic() - answered
    # Refused while still held: the run gave up after its own wait, not when the file was let go.
    still_held = holder.poll() is None
    expect(holder.wait(timeout=DEADLINE) == 0, "the helper failed")
    renames, marks = file_calls(run)
    if share_delete:
        # Marked at its creation, then lifted and set again around each rename.
        expect(renames > 1 and marks == 1 + 2 * renames,
               "%d renames tried, the delete mark set or lifted %d times" % (renames, marks))
    else:
        expect(renames == (1 if replaced else 0), "%d renames tried" % renames)
        # Marked once at its creation; lifted and set again only around a rename that fails.
        expect(marks == (2 if replaced else 1), "the delete mark set or lifted %d times" % marks)
    if replaced:
        expect_ending(run, status, 0, b"")
        expect_sodium_model(args, model_path(folder))
        only_the_model_in(folder)
    else:
        expect(status == 1, "exit status %d, expected 1 (%r)" % (status, run.err))
        expect(still_held, "the run waited until the file was let go")
        expect(run.err.startswith(b"qbv: cannot replace '001.xyz': "),
               "standard error: %r" % bytes(run.err))
        expect_earlier_model(folder)
    return "the run ended %.2f s after its last answer" % took


# The classes of NtSetInformationFile that rename a file and that set or lift its delete mark.
RENAME_CLASSES = (0x0a, 0x41)
DISPOSITION_CLASSES = (0x0d, 0x40)
WINE_TRACE = re.compile(rb"[0-9a-f]+:trace:")
SET_INFORMATION = re.compile(rb":trace:file:NtSetInformationFile \([^)]*,0x([0-9a-f]+)\)$")


def file_calls(run):
    """Takes Wine's trace out of the run's standard error: (renames, delete marks) it shows."""
    lines = bytes(run.err).split(b"\n")
    trace = [line for line in lines if WINE_TRACE.match(line)]
    run.err = bytearray(b"\n".join(line for line in lines if not WINE_TRACE.match(line)))
    classes = [int(m.group(1), 16) for m in map(SET_INFORMATION.search, trace) if m]
    return (sum(c in RENAME_CLASSES for c in classes),
            sum(c in DISPOSITION_CLASSES for c in classes))


# What the sweep leaves: everything that is not a killed run's model, whatever its name.

def hidden_name(args, native, windows):
    """A name of the pattern qbv gives its unfinished models, which its sweep looks at."""
    name = ".001.xyz.qbv-" + (windows if args.windows else native)
    expect(SWEPT_NAME.fullmatch(name), name + " is not of qbv's pattern")
    return name


def sweep_spares_own_streams(args, folder):
    """The run's answers, trace and error files carry qbv's name: they are its standard
    streams, not leftovers, and stay byte for byte."""
    answers, trace, errors = [os.path.join(folder, hidden_name(args, n, w)) for n, w in [
        ("Answr1", "a0000001"), ("Trace1", "b0000002"), ("Error1", "c0000003")]]
    write(answers, b"46 n\n")
    with open(answers, "rb") as stdin, open(trace, "wb") as stdout, open(errors, "wb") as stderr:
        run = Qbv(args, folder, stdin=stdin, stdout=stdout, stderr=stderr)
    status = run.finish()
    names = sorted(os.path.basename(p) for p in (answers, trace, errors))
    expect(left_in(folder) == names, "after the run the folder holds %s, expected %s" % (
        left_in(folder), names))
    expect(status == 0, "exit status %d, expected 0; standard error %r" % (status, read(errors)))
    expect(read(answers) == b"46 n\n", "the answers file was changed")
    expect(read(errors) == b"", "the error file holds %r" % read(errors))
    expect(lf_sha256(read(trace)) == reference_sha256(args, "46 n", 3),
           "the trace file is not the whole console of 46 n")
    expect(lf_sha256(read(model_path(folder))) == reference_sha256(args, "46 n"),
           "001.xyz is not the whole model of 46 n")


def waits_for_a_fifo_partner(process):
    try:
        return read("/proc/%d/wchan" % process.pid) in (b"wait_for_partner", b"fifo_open")
    except FileNotFoundError:
        return False


def sweep_spares_a_fifo_with_a_blocked_writer(args, folder, put_there_since=False):
    """A FIFO of qbv's name is never opened: its writer, blocked until a reader comes, stays
    blocked through a completed run, and what it then writes is all there. So too for a FIFO put
    in the place of a leftover after the sweep looked at it (while strace holds the mode's
    fchmod, which follows that look)."""
    name = hidden_name(args, "Fifo01", "f1f0f1f0")
    fifo = os.path.join(folder, name)
    if put_there_since:
        machine = os.uname().machine
        expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
        write(fifo, OTHER)
        run = Qbv(args, folder, launcher=strace_injecting(
            args, folder, "fchmod", "delay_enter=%d" % SLOW_CALL))
        run.type(b"4 y Na\n")
        pid = strace_child(run.process, os.path.realpath(args.qbv))
        deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine]["fchmod"]) or
                      run.process.poll() is not None, "fchmod under way", DEADLINE)
        expect(run.process.poll() is None, "the run ended before fchmod: %r" % bytes(run.err))
        os.mkfifo(fifo + ".new")
        os.rename(fifo + ".new", fifo)
    else:
        os.mkfifo(fifo)
    writer = subprocess.Popen([sys.executable, "-c", "open(%r, 'wb').write(b'mine')" % fifo])
    try:
        deadline_wait(lambda: waits_for_a_fifo_partner(writer), "writer blocked in its open",
                      DEADLINE)
        if not put_there_since:
            run = Qbv(args, folder)
            run.type(b"4 y Na\n")
        expect_ending(run, run.finish(), 0, b"")
        expect(writer.poll() is None and waits_for_a_fifo_partner(writer),
               "the FIFO's writer no longer waits for a reader")
        expect(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO is gone")
        expect_sodium_model(args, model_path(folder))
        only_the_model_in(folder, name)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        expect(writer.wait(timeout=DEADLINE) == 0, "the FIFO's writer failed")
        expect(os.read(reader, 64) == b"mine", "the FIFO lost what its writer wrote")
        os.close(reader)
    finally:
        writer.kill()
        writer.wait()


def sweep_spares_a_leased_file(args, folder):
    """A file of qbv's name on which another program holds a write lease (as a file server
    does) is looked at without waiting for the lease to be given up, which would hold the run
    up for the system's lease-break time: the run ends at once, and the file stays as it was."""
    name = hidden_name(args, "Lease1", "1ea5e1ea")
    path = os.path.join(folder, name)
    write(path, OTHER)
    break_seconds = int(read("/proc/sys/fs/lease-break-time"))
    # The holder is told of a break by SIGIO, whose default would end this runner.
    told = signal.signal(signal.SIGIO, signal.SIG_IGN)
    holder = os.open(path, os.O_RDONLY)
    try:
        fcntl.fcntl(holder, fcntl.F_SETLEASE, fcntl.F_WRLCK)
        started = time.monotonic()
        run = Qbv(args, folder)
        run.type(b"4 y Na\n")
        expect_ending(run, run.finish(), 0, b"")
        took = time.monotonic() - started
        expect(took < break_seconds / 2, "the run took %.1f s, waiting for the lease" % took)
    finally:
        os.close(holder)
        signal.signal(signal.SIGIO, told)
    expect(read(path) == OTHER, "the leased file was changed")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder, name)


def sweep_spares_another_users_file(args, folder):
    """A file of qbv's name that belongs to another user is not this run's to remove, for root
    too."""
    if os.getuid() != 0:
        return "not run as root: no file of another user to make"
    nobody = pwd.getpwnam("nobody")
    name = hidden_name(args, "Other1", "0d0d0d0d")
    path = os.path.join(folder, name)
    write(path, OTHER)
    os.chown(path, nobody.pw_uid, nobody.pw_gid)
    run = Qbv(args, folder)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    expect(read(path) == OTHER and os.lstat(path).st_uid == nobody.pw_uid,
           "the other user's file was changed")
    only_the_model_in(folder, name)


# Shared folders, as the kernel's protected_symlinks and protected_regular have them.

SHARED_LINK_REFUSAL = (b"qbv: cannot create '001.xyz': the symbolic link '001.xyz' in the shared "
                       b"folder '.' belongs to another user; qbv follows a link there only when "
                       b"it is yours or the folder owner's\n")
SHARED_FILE_REFUSAL = (b"qbv: cannot create '001.xyz': '001.xyz' in the shared folder '.' "
                       b"belongs to another user; qbv replaces a file there only when it is "
                       b"yours or the folder owner's\n")
SHARED_OWNERS_FILE_REFUSAL = (b"qbv: cannot create '001.xyz': '001.xyz' in the shared folder '.' "
                              b"belongs to the folder's owner, whose files there only they and "
                              b"root may replace\n")
# Who runs qbv in the shared folder, who owns the folder, and a third user.
SHARED_USERS = {"root": ("root", "daemon", "nobody"), "nobody": ("nobody", "root", "daemon")}
# What 001.xyz is in the shared folder, and whose: a link to a file outside the folder, a
# file, a FIFO.
SHARED_FIXTURES = {"third_users_link": ("link", 2), "runners_link": ("link", 0),
                   "owners_link": ("link", 1), "third_users_file": ("file", 2),
                   "third_users_fifo": ("fifo", 2), "owners_file": ("file", 1),
                   "owners_fifo": ("fifo", 1)}


def dropped_to(user):
    if user.pw_uid == os.getuid():
        return lambda: None

    def drop():
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)
    return drop


def shared_folder(args, folder, mode, runner, fixture):
    """In a sticky folder that others may write (all, or the group), a link is followed and a
    file replaced only when it belongs to the runner or the folder's owner, root held to it
    too, and what is refused is left as it was; without the sticky bit anyone's are."""
    if os.getuid() != 0:
        return "not run as root: no folder or file of other users to make"
    users = [pwd.getpwnam(name) for name in SHARED_USERS[runner]]
    runner, owner = users[0], users[1]
    kind, planter = SHARED_FIXTURES[fixture][0], users[SHARED_FIXTURES[fixture][1]]
    # A third user's link or file is refused; over the folder owner's file, only they and root
    # may rename.
    third = planter not in (runner, owner)
    owners_file = kind == "file" and planter != runner and runner.pw_uid != 0
    refused = mode & stat.S_ISVTX and (third or owners_file)
    shared = os.path.join(os.path.dirname(folder), "shared")
    outside = os.path.join(os.path.dirname(folder), "outside")
    config = os.path.join(outside, "config")
    model = model_path(shared)
    # The group is the runner's, so that a folder only the group may write is the runner's to
    # write.
    os.mkdir(shared)
    os.chown(shared, owner.pw_uid, runner.pw_gid)
    os.chmod(shared, mode)
    os.mkdir(outside)
    os.chown(outside, runner.pw_uid, runner.pw_gid)
    os.chmod(outside, 0o755)
    if kind == "link":
        # root's file, which a refused link must not reach; the runner's, where it is followed.
        write(config, OTHER)
        os.chown(config, 0 if refused else runner.pw_uid, 0 if refused else runner.pw_gid)
        os.chmod(config, 0o644)
        os.symlink("../outside/config", model)
    elif kind == "file":
        write(model, EARLIER)
        os.chmod(model, 0o666)
    else:
        os.mkfifo(model)
        os.chmod(model, 0o666)
    os.lchown(model, planter.pw_uid, planter.pw_gid)
    run = Qbv(args, shared, preexec=dropped_to(runner))
    run.type(b"4 y Na\n")
    status = run.finish()
    if refused:
        expect_ending(run, status, 1, SHARED_LINK_REFUSAL if kind == "link" else
                      SHARED_FILE_REFUSAL if third else SHARED_OWNERS_FILE_REFUSAL)
    elif kind == "fifo":
        # Nothing to replace: written straight, as any FIFO, and nobody reads this one.
        expect_ending(run, status, 1, b"qbv: cannot write '001.xyz': it is a pipe that nobody "
                      b"reads; start its reader first\n")
    else:
        expect_ending(run, status, 0, b"")
    if kind == "link":
        expect(os.path.islink(model) and os.readlink(model) == "../outside/config" and
               os.lstat(model).st_uid == planter.pw_uid, "the link was changed")
        if refused:
            expect(read(config) == OTHER and os.stat(config).st_uid == 0,
                   "the file the refused link names was changed")
        else:
            expect(os.stat(config).st_uid == runner.pw_uid, "the link's end is not the runner's")
            expect_sodium_model(args, config)
        expect(os.listdir(outside) == ["config"], "left beside the link's end: %s" %
               os.listdir(outside))
    elif kind == "file" and refused:
        expect(read(model) == EARLIER and os.lstat(model).st_uid == planter.pw_uid and
               os.lstat(model).st_mode & 0o7777 == 0o666, "the other user's file was changed")
    elif kind == "file":
        expect(not os.path.islink(model) and os.lstat(model).st_uid == runner.pw_uid,
               "001.xyz is not the runner's new file")
        expect_sodium_model(args, model)
    else:
        expect(stat.S_ISFIFO(os.lstat(model).st_mode) and
               os.lstat(model).st_uid == planter.pw_uid, "the other user's FIFO was changed")
    only_the_model_in(shared)


def shared_folder_link_among_the_folders(args, folder, runner):
    """001.xyz -> sub/real.xyz in a sticky folder all may write to, where sub is a third user's
    link to a fourth user's folder: the link among the folders is judged as the last one is,
    root held to it too, and the fourth user's file stays as it was."""
    if os.getuid() != 0:
        return "not run as root: no folder or file of other users to make"
    runner = pwd.getpwnam(runner)
    owner, third, fourth = (pwd.getpwnam(name) for name in ("daemon", "sys", "bin"))
    shared = os.path.join(os.path.dirname(folder), "shared")
    elsewhere = os.path.join(os.path.dirname(folder), "fourth")
    for path, user, mode in [(shared, owner, 0o1777), (elsewhere, fourth, 0o777)]:
        os.mkdir(path)
        os.chown(path, user.pw_uid, user.pw_gid)
        os.chmod(path, mode)
    real = os.path.join(elsewhere, "real.xyz")
    write(real, OTHER)
    os.chown(real, fourth.pw_uid, fourth.pw_gid)
    os.chmod(real, 0o666)
    os.symlink("../fourth", os.path.join(shared, "sub"))
    os.lchown(os.path.join(shared, "sub"), third.pw_uid, third.pw_gid)
    os.symlink("sub/real.xyz", model_path(shared))
    os.lchown(model_path(shared), runner.pw_uid, runner.pw_gid)
    run = Qbv(args, shared, preexec=dropped_to(runner))
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: cannot create '001.xyz': the symbolic link 'sub' "
                  b"in the shared folder '.' belongs to another user; qbv follows a link there "
                  b"only when it is yours or the folder owner's\n")
    expect(read(real) == OTHER and os.stat(real).st_uid == fourth.pw_uid,
           "the fourth user's file was changed")
    expect(sorted(os.listdir(shared)) == ["001.xyz", "sub"], "left in the shared folder")
    expect(os.listdir(elsewhere) == ["real.xyz"], "left beside the fourth user's file")


# The rule qbv keeps in a sticky folder that all may write to, row by row: who owns the folder,
# who owns 001.xyz (a file, or a link to a file of the runner's outside the folder), who runs
# qbv, what qbv does, and what the kernel itself allows that runner: for a file, to rename over
# it (the sticky bit: its owner, the folder's owner, root); for a link, to follow it
# (fs.protected_symlinks: a link of the follower or of the folder's owner, root held to it too).
# qbv replaces only what is the runner's own, and the folder owner's when the runner is root.
SHARED_RULE = [
    ("daemon", "daemon", "root", "file", "replaced", True),
    ("daemon", "nobody", "root", "file", "third", True),
    ("daemon", "daemon", "daemon", "file", "replaced", True),
    ("daemon", "nobody", "daemon", "file", "third", True),
    ("daemon", "daemon", "nobody", "file", "owners", False),
    ("daemon", "sys", "nobody", "file", "third", False),
    ("daemon", "nobody", "nobody", "file", "replaced", True),
    ("root", "root", "nobody", "file", "owners", False),
    ("daemon", "daemon", "root", "link", "replaced", True),
    ("daemon", "nobody", "root", "link", "link", False),
    ("daemon", "nobody", "nobody", "link", "replaced", True),
    ("daemon", "sys", "nobody", "link", "link", False),
    ("root", "root", "nobody", "link", "replaced", True),
    ("daemon", "nobody", "daemon", "link", "link", False),
]
SHARED_RULE_REFUSALS = {"third": SHARED_FILE_REFUSAL, "owners": SHARED_OWNERS_FILE_REFUSAL,
                        "link": SHARED_LINK_REFUSAL}


def kernel_allows(user, kind, path, folder):
    """Whether the kernel lets user rename a new file of theirs over path (a file), or follow
    path (a link), as a child process of that user finds."""
    child = os.fork()
    if child == 0:
        try:
            dropped_to(user)()
            if kind == "file":
                probe = os.path.join(folder, "probe.%d" % os.getpid())
                open(probe, "wb").close()
                os.rename(probe, path)
            else:
                open(path, "rb").close()
            os._exit(0)
        except PermissionError:
            os._exit(1)
        except BaseException:
            os._exit(2)
    _, status = os.waitpid(child, 0)
    expect(os.WIFEXITED(status) and os.WEXITSTATUS(status) in (0, 1),
           "the kernel's probe failed: status %d" % status)
    return os.WEXITSTATUS(status) == 0


def protected_symlinks():
    try:
        return read("/proc/sys/fs/protected_symlinks").strip() == b"1"
    except OSError:
        return False


def shared_rule(args, folder, row):
    """One row of the shared-folder rule: what the kernel allows the runner (on a twin of
    001.xyz made alike, and for a link only where fs.protected_symlinks is on: otherwise the
    kernel follows every link), and what qbv does, the refusal in its own words, and what is
    refused left as it was."""
    if os.getuid() != 0:
        return "not run as root: no folder or file of other users to make"
    folder_owner, entry_owner, runner, kind, outcome, kernel = SHARED_RULE[row]
    folder_owner, entry_owner, runner = (
        pwd.getpwnam(name) for name in (folder_owner, entry_owner, runner))
    shared = os.path.join(os.path.dirname(folder), "shared")
    outside = os.path.join(os.path.dirname(folder), "outside")
    os.mkdir(shared)
    os.chown(shared, folder_owner.pw_uid, folder_owner.pw_gid)
    os.chmod(shared, 0o1777)
    os.mkdir(outside)
    os.chown(outside, runner.pw_uid, runner.pw_gid)
    config = os.path.join(outside, "config")
    write(config, OTHER)
    os.chown(config, runner.pw_uid, runner.pw_gid)

    def make(path):
        if kind == "file":
            write(path, EARLIER)
            os.chmod(path, 0o666)
        else:
            os.symlink("../outside/config", path)
        os.lchown(path, entry_owner.pw_uid, entry_owner.pw_gid)

    twin = os.path.join(shared, "twin")
    make(twin)
    allowed = kernel_allows(runner, kind, twin, shared)
    for name in os.listdir(shared):
        os.remove(os.path.join(shared, name))
    judged = kind == "file" or protected_symlinks()
    if judged:
        expect(allowed == kernel, "the kernel %s it, where the table says it %s" % (
            "allows" if allowed else "refuses", "allows" if kernel else "refuses"))
    else:
        expect(allowed, "the kernel refuses a link with fs.protected_symlinks off")
    model = model_path(shared)
    make(model)
    run = Qbv(args, shared, preexec=dropped_to(runner))
    run.type(b"4 y Na\n")
    status = run.finish()
    if outcome == "replaced":
        expect_ending(run, status, 0, b"")
        written = model if kind == "file" else config
        expect(os.lstat(written).st_uid == runner.pw_uid and not os.path.islink(written),
               "the new model is not the runner's file")
        expect_sodium_model(args, written)
    else:
        expect_ending(run, status, 1, SHARED_RULE_REFUSALS[outcome])
        expect(os.lstat(model).st_uid == entry_owner.pw_uid, "001.xyz changed hands")
        if kind == "file":
            expect(read(model) == EARLIER, "the refused file was changed")
        else:
            expect(os.readlink(model) == "../outside/config" and read(config) == OTHER,
                   "the refused link or its end was changed")
    expect(os.listdir(shared) == ["001.xyz"], "left in the shared folder: %s" %
           os.listdir(shared))
    expect(os.listdir(outside) == ["config"], "left beside the link's end")
    return "the kernel %s it%s" % ("allows" if allowed else "refuses",
                                   "" if judged else ", fs.protected_symlinks being off")


def shared_folder_cases():
    cases = {}
    for mode in (0o1777, 0o1770, 0o777):
        for runner in SHARED_USERS:
            for fixture in SHARED_FIXTURES:
                if fixture.endswith("_fifo") and not mode & stat.S_ISVTX:
                    continue  # written straight, as any FIFO: a case of its own
                cases["shared_folder_%04o_%s_as_%s" % (mode, fixture, runner)] = Case(
                    lambda a, f, m=mode, r=runner, x=fixture: shared_folder(a, f, m, r, x),
                    "native", "other_user")
    for row, (folder_owner, entry_owner, runner, kind, _, _) in enumerate(SHARED_RULE):
        cases["shared_rule_%s_of_%s_in_%s_folder_as_%s" % (
            kind, entry_owner, folder_owner, runner)] = Case(
                lambda a, f, r=row: shared_rule(a, f, r), "native", "other_user")
    for runner in SHARED_USERS:
        cases["shared_folder_link_among_the_folders_as_" + runner] = Case(
            lambda a, f, r=runner: shared_folder_link_among_the_folders(a, f, r), "native",
            "other_user")
    return cases


# The system calls of the replace, each slowed so that a signal or a kill comes in it.

SLOW_CALL = 1000000  # how long strace holds each slowed call at its start [us]
# What each slowed call is numbered on the machines that run the suite.
CALL_NUMBERS = {"x86_64": {"linkat": [265], "fchmod": [91], "rename": [82, 264, 316],
                           "flock": [73]},
                "aarch64": {"linkat": [37], "fchmod": [52], "rename": [38, 276], "flock": [32]}}


def strace_child(tracer, program):
    """The process strace started the program as (strace forks probes of its own first)."""
    def started():
        for task in os.listdir("/proc/%d/task" % tracer.pid):
            try:
                children = read("/proc/%d/task/%s/children" % (tracer.pid, task)).split()
            except FileNotFoundError:
                continue
            for child in children:
                try:
                    if os.readlink("/proc/%d/exe" % int(child)) == program:
                        return int(child)
                except OSError:
                    pass
        return None
    deadline_wait(lambda: started() or tracer.poll() is not None, "program under strace",
                  DEADLINE)
    pid = started()
    expect(pid, "strace ended before its program started")
    return pid


def in_system_call(pid, numbers):
    try:
        fields = read("/proc/%d/syscall" % pid).split()
    except (FileNotFoundError, ProcessLookupError):
        return False
    return bool(fields) and fields[0].isdigit() and int(fields[0]) in numbers


def slowed_call(args, folder, call, number):
    """strace holds the call at its start, and the signal comes then. The run ends as interrupted:
    up to the swap with the earlier model kept; in the swap, which the signal waits for, with the
    new model in place. A kill leaves the earlier model, and at most the named model of the
    instant before the swap, which the next run removes."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    calls = RENAMES if call == "rename" else call
    run = Qbv(args, folder, preexec=no_core_files,
              launcher=strace_injecting(args, folder, calls, "delay_enter=%d" % SLOW_CALL))
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.qbv))
    deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine][call]) or
                  run.process.poll() is not None, call + " under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before %s: %r" % (call, bytes(run.err)))
    os.kill(pid, number)
    status = run.finish()
    if number == signal.SIGKILL:
        expect(status == -number, "exit status %d, expected %d" % (status, -number))
        expect(read(model_path(folder)) == EARLIER, "the earlier model is gone")
        left = left_in(folder)
        if call == "rename":
            expect(len(left) == 1 and TEMPORARY_NAME.fullmatch(left[0]),
                   "the kill at the rename left %s, expected the named model" % left)
            expect_sodium_model(args, os.path.join(folder, left[0]))
        else:
            expect(not left, "left behind in the folder: %s" % left)
        after = Qbv(args, folder)
        after.type(b"46 n\n")
        expect_ending(after, after.finish(), 0, b"")
        expect_reference_model(args, folder, "46 n")
    elif call == "rename":
        expect_interrupted(run, status, number)
        expect_sodium_model(args, model_path(folder))
        only_the_model_in(folder)
    else:
        expect_interrupted(run, status, number)
        expect_earlier_model(folder)


def sweep_lock_slowed(args, folder):
    """A leftover replaced by another file of the same name while the sweep waits for its lock
    (strace holds the sweep's flock, the run's second): the sweep looks again once it has the
    lock, and the file put in its place stays."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    name = os.path.join(folder, ".001.xyz.qbv-Ab3dE9")
    write(name, OTHER)
    run = Qbv(args, folder, launcher=strace_injecting(
        args, folder, "flock", "delay_enter=%d:when=2" % SLOW_CALL))
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.qbv))

    def sweep_waits_for_its_lock():
        # The sweep's lock is tried without waiting (LOCK_EX | LOCK_NB); the run's own is not.
        try:
            fields = read("/proc/%d/syscall" % pid).split()
        except (FileNotFoundError, ProcessLookupError):
            return run.process.poll() is not None
        return (len(fields) > 2 and fields[0].isdigit() and
                int(fields[0]) in CALL_NUMBERS[machine]["flock"] and
                int(fields[2], 16) == fcntl.LOCK_EX | fcntl.LOCK_NB)
    deadline_wait(sweep_waits_for_its_lock, "the sweep's lock under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before its sweep: %r" % bytes(run.err))
    write(os.path.join(folder, "new"), EARLIER)
    os.rename(os.path.join(folder, "new"), name)
    expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    expect(os.path.exists(name) and read(name) == EARLIER,
           "the file put in the leftover's place was removed")
    only_the_model_in(folder, os.path.basename(name))


def swept_before_its_lock(args, folder, planted):
    """Without nameless files, another run's sweep removes the hidden name of a run that has made
    its file but not yet locked it (strace holds that first flock at its start), and another
    run's file, locked, may be put under that name: once it holds the lock the run finds its name
    gone or not its file's, makes another, and its model takes 001.xyz's place, the other run's
    file left as it was and nothing else left."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    trace = os.path.join(folder, "..", "strace.txt")
    run = Qbv(args, folder, fault="nameless:%d" % errno.EOPNOTSUPP, launcher=[
        args.strace, "-f", "-qq", "-o", trace, "-e", "trace=flock",
        "-e", "inject=flock:delay_enter=%d:when=1" % (3 * SLOW_CALL)])
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.faulty))
    deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine]["flock"]) or
                  run.process.poll() is not None, "the first lock under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before its lock: %r" % bytes(run.err))
    hidden = left_in(folder)
    expect(len(hidden) == 1, "no hidden name before the lock: %s" % hidden)
    other = Qbv(args, folder)
    other.type(b"5 n\n")
    expect_ending(other, other.finish(), 0, b"")
    expect(in_system_call(pid, CALL_NUMBERS[machine]["flock"]),
           "the lock was no longer held up when the other run ended")
    expect(not left_in(folder), "the other run's sweep left %s" % left_in(folder))
    if not planted:
        expect_ending(run, run.finish(), 0, b"")
        expect_sodium_model(args, model_path(folder))
        only_the_model_in(folder)
        return
    write(os.path.join(folder, hidden[0]), OTHER)
    with open(os.path.join(folder, hidden[0]), "rb") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        expect_ending(run, run.finish(), 0, b"")
    expect_sodium_model(args, model_path(folder))
    expect(left_in(folder) == hidden and read(os.path.join(folder, hidden[0])) == OTHER,
           "the other run's file is not as it was: %s" % left_in(folder))


def swap_back_refused(args, folder):
    """Another file put in 001.xyz's place while the mode is given (strace holds fchmod at its
    start) comes out of the swap under the run's hidden name, and the swap back is refused
    (strace fails the second renameat2): the run is refused as changed and that file stays under
    the hidden name, whole, for it is not the run's to remove."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    trace = os.path.join(folder, "..", "strace.txt")
    run = Qbv(args, folder, preexec=no_core_files, launcher=[
        args.strace, "-f", "-qq", "-o", trace, "-e", "trace=fchmod,renameat2",
        "-e", "inject=fchmod:delay_enter=%d" % SLOW_CALL,
        "-e", "inject=renameat2:error=EBUSY:when=2"])
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.qbv))
    deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine]["fchmod"]) or
                  run.process.poll() is not None, "fchmod under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before fchmod: %r" % bytes(run.err))
    put_in_its_place(folder, lambda p: write(p, OTHER))
    expect_ending(run, run.finish(), 1, REFUSED_CHANGED)
    expect("EBUSY (Device or resource busy) (INJECTED)" in open(trace).read(),
           "the swap back was not refused")
    expect_sodium_model(args, model_path(folder))
    left = left_in(folder)
    expect(len(left) == 1 and TEMPORARY_NAME.fullmatch(left[0]) and
           read(os.path.join(folder, left[0])) == OTHER,
           "the file swapped out is not kept under the hidden name: %s" % left)


def link_name_taken(args, folder, every):
    """A nameless model linked under a hidden name that another file took first (strace makes
    linkat fail with EEXIST, as a file of that name would): another name is given, and the model
    takes its place, nothing left; with every name taken, the run is refused after as many names
    as a folder is given before it counts as full of them, the earlier model kept."""
    trace = os.path.join(folder, "..", "strace.txt")
    run = Qbv(args, folder, launcher=strace_injecting(
        args, folder, "linkat", "error=EEXIST" + ("" if every else ":when=1")))
    run.type(b"4 y Na\n")
    if every:
        expect_ending(run, run.finish(), 1, b"qbv: cannot replace '001.xyz': file exists\n")
        expect_earlier_model(folder)
    else:
        expect_ending(run, run.finish(), 0, b"")
        expect_sodium_model(args, model_path(folder))
        only_the_model_in(folder)
    taken = open(trace).read().count("(INJECTED)")
    expect(taken == (100 if every else 1), "%d hidden names found taken" % taken)


def interrupted_at_a_terminal_as_the_model_is_put_in_place(args, folder):
    """On a terminal whose line the trace ended, a signal sent while the model is put in place
    (strace holds the swap at its start) shows no empty line: the message follows the trace's
    last line, and the new model is in place."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    run = OnATerminal(args, folder, launcher=strace_injecting(
        args, folder, RENAMES, "delay_enter=%d" % SLOW_CALL))
    run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.qbv))
    deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine]["rename"]) or
                  run.process.poll() is not None, "swap under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before its swap: %r" % run.seen[-200:])
    os.kill(pid, signal.SIGINT)
    status = run.finish()
    seen = run.seen
    expect(status == -signal.SIGINT, "exit status %d, expected %d" % (status, -signal.SIGINT))
    expect(seen.endswith(b"\r\nqbv: interrupted\r\n") and
           not seen.endswith(b"\r\n\r\nqbv: interrupted\r\n"),
           "the terminal ends with %r" % seen[-120:])
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def put_in_its_place(folder, make):
    """make(path) builds something at a new name beside 001.xyz, which then takes 001.xyz's
    place in one step."""
    beside = os.path.join(folder, "planted")
    make(beside)
    os.rename(beside, model_path(folder))


def make_device(path):
    if os.getuid() == 0:
        os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    else:
        os.symlink("/dev/null", path)


# What is put in 001.xyz's place after the second walk has looked at it, while the swap waits
# (strace holds it at its start), and what 001.xyz then is, which the refused run leaves.
SWAPPED_IN = {
    "fifo": (os.mkfifo, ("fifo",)),
    "device": (make_device, None),
    "link": (lambda p: os.symlink("elsewhere.xyz", p), ("link", "elsewhere.xyz")),
    "other_file": (lambda p: write(p, OTHER), ("file", OTHER)),
}


def changed_while_swapping(args, folder, planted, earlier=True):
    """Between the second walk and the swap, what the walk found is replaced, or something is
    put where nothing was: the swap shows it, puts it back at once and the run is refused as
    changed; it stays as it was made, the earlier model it replaced too."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    write(os.path.join(folder, "elsewhere.xyz"), EARLIER)
    if not earlier:
        os.remove(model_path(folder))
    run = Qbv(args, folder, preexec=no_core_files,
              launcher=strace_injecting(args, folder, RENAMES, "delay_enter=%d" % SLOW_CALL))
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.qbv))
    deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine]["rename"]) or
                  run.process.poll() is not None, "swap under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before its swap: %r" % bytes(run.err))
    make, kept = SWAPPED_IN[planted]
    put_in_its_place(folder, make)
    expect_ending(run, run.finish(), 1, REFUSED_CHANGED)
    found = tree(folder)
    if kept is None:
        expect(stat.S_ISCHR(os.lstat(model_path(folder)).st_mode) or
               os.path.islink(model_path(folder)), "the device is gone")
        found.pop("001.xyz", None)
    else:
        expect(found.pop("001.xyz", None) == kept, "001.xyz is no longer what was put there")
    expect(found == {"elsewhere.xyz": ("file", EARLIER)}, "the folder holds %r" % found)


def walks_of_the_path(args, folder, on_a_terminal):
    """The path to 001.xyz is walked twice in a run, however it is started: once before the first
    question, its place held from then on (which answers a name too long and, at a terminal, the
    note on a folder qbv may not write in), and once as the model is put in place. Each walk starts
    by opening the folder it is run in as a place (strace only traces the run)."""
    trace = os.path.join(folder, "..", "strace.txt")
    launcher = [args.strace, "-f", "-qq", "-o", trace, "-e", "trace=openat"]
    if on_a_terminal:
        run = OnATerminal(args, folder, launcher=launcher)
        run.read_until(lambda: run.seen.endswith(COUNT_PROMPT), "count prompt")
        run.type(b"4 y Na\n")
        expect(run.finish() == 0, "the run at a terminal failed: %r" % run.seen[-300:])
    else:
        run = Qbv(args, folder, launcher=launcher)
        run.type(b"4 y Na\n")
        expect_ending(run, run.finish(), 0, b"")
    walks = [line for line in open(trace)
             if re.search(r'openat\(AT_FDCWD, "\.", [^)]*O_PATH', line)]
    expect(len(walks) == 2, "the path was walked %d times:\n%s" % (len(walks), "".join(walks)))
    expect_sodium_model(args, model_path(folder))


def mode_read_from_the_file(args, folder):
    """While the mode is given (strace holds fchmod at its start), 001.xyz is swapped for a link
    to a set-user-ID file: the mode is the one of the file the walk found, read from that file,
    and the swap then refuses the run as changed, the link and its file left as they were."""
    machine = os.uname().machine
    expect(machine in CALL_NUMBERS, "no system call numbers known for " + machine)
    os.chmod(model_path(folder), 0o644)
    privileged = os.path.join(folder, "privileged")
    write(privileged, OTHER)
    os.chmod(privileged, 0o4750)
    run = Qbv(args, folder, preexec=no_core_files,
              launcher=strace_injecting(args, folder, "fchmod", "delay_enter=%d" % SLOW_CALL))
    run.type(b"4 y Na\n")
    pid = strace_child(run.process, os.path.realpath(args.qbv))
    deadline_wait(lambda: in_system_call(pid, CALL_NUMBERS[machine]["fchmod"]) or
                  run.process.poll() is not None, "fchmod under way", DEADLINE)
    expect(run.process.poll() is None, "the run ended before fchmod: %r" % bytes(run.err))
    os.rename(model_path(folder), os.path.join(folder, "moved.xyz"))
    os.symlink("privileged", model_path(folder))
    expect_ending(run, run.finish(), 1, REFUSED_CHANGED)
    trace = read(os.path.join(folder, "..", "strace.txt")).decode()
    given = re.findall(r"fchmod\(\d+, (0\d+)\)", trace)
    expect(given == ["0644"], "the modes given: %s, expected the walked file's 0644" % given)
    expect_tree(folder, {"001.xyz": ("link", "privileged"), "privileged": ("file", OTHER),
                         "moved.xyz": ("file", EARLIER)})
    expect(os.stat(privileged).st_mode & 0o7777 == 0o4750, "the set-user-ID file was changed")


def slowed_call_cases():
    cases = {}
    for call in ("linkat", "fchmod", "rename"):
        for name in ("term", "int", "kill"):
            number = getattr(signal, "SIG" + name.upper())
            cases["%s_slowed_%s" % ("killed" if name == "kill" else "sig" + name, call)] = Case(
                lambda a, f, c=call, n=number: slowed_call(a, f, c, n),
                "native", "strace", "unsanitized")
    return cases


# Many runs in one folder.

def many_runs_with_kills(args, folder):
    """Ten runs let go together, half of them killed each at its own moment mid-run, two more
    killed as they finish (once their whole console is out: in the replace, or just after it),
    the rest finishing: 001.xyz is always one whole model, and one more run leaves it alone."""
    dialogues = ["100000 y K", "99999.5 n"] * 5
    # The runs killed mid-run, once they have printed so many bytes of their 10 MB of trace,
    # and those killed once their console is whole.
    mid_run = {0: 1 << 20, 3: 3 << 20, 4: 5 << 20, 7: 7 << 20, 8: 9 << 20}
    late = {1, 6}
    consoles = [reference_sha256(args, d, 3) for d in dialogues]
    runs = [Qbv(args, folder, preexec=no_core_files) for _ in dialogues]
    for run in runs:
        run.wait_for(COUNT_PROMPT)
    streams = selectors.DefaultSelector()
    for index, (run, dialogue) in enumerate(zip(runs, dialogues)):
        run.type(dialogue.encode() + b"\n")
        run.end_input()
        for stream, kept in [(run.process.stdout, run.out), (run.process.stderr, run.err)]:
            run.selector.unregister(stream)
            streams.register(stream, selectors.EVENT_READ, (index, kept))
    waiting = dict(mid_run)
    end = time.monotonic() + DEADLINE
    while streams.get_map():
        expect(time.monotonic() < end, "the runs did not end within %g s" % DEADLINE)
        for key, _ in streams.select(timeout=0.1):
            index, kept = key.data
            data = os.read(key.fd, 1 << 16)
            if not data:
                streams.unregister(key.fileobj)
                continue
            kept.extend(data)
            out = runs[index].out
            if index in late and len(out) > 10 << 20 and lf_sha256(out) == consoles[index]:
                runs[index].process.kill()
        for index, at in list(waiting.items()):
            if len(runs[index].out) >= at:
                runs[index].process.kill()
                del waiting[index]
    expect(not waiting, "runs %s ended before their kill" % sorted(waiting))
    late_ones_killed = overtaken = 0
    for index, run in enumerate(runs):
        status = run.process.wait(timeout=DEADLINE)
        if index in mid_run:
            expect(status == -signal.SIGKILL, "killed run %d exit status %d" % (index, status))
        elif index in late and status == -signal.SIGKILL:
            late_ones_killed += 1
        else:
            overtaken += expect_finished_or_overtaken(
                run, status, NOTE_99999_5 if "99999.5" in dialogues[index] else b"")
    expect(lf_sha256(read(model_path(folder))) in [reference_sha256(args, d) for d in dialogues],
           "001.xyz is neither whole model")
    left = left_in(folder)
    expect(all(TEMPORARY_NAME.fullmatch(name) for name in left),
           "left behind in the folder: %s" % left)
    again = Qbv(args, folder)
    again.type(b"46 n\n")
    expect_ending(again, again.finish(), 0, b"")
    expect_reference_model(args, folder, "46 n")
    return ("%d of %d runs killed as they finished; %d overtaken; %d named models left, then "
            "removed" % (late_ones_killed, len(late), overtaken, len(left)))


# The console and 001.xyz as pipes.

def stalled_console_reader(args, folder):
    """The console a pipe whose reader took part of a write and then stalls: a signal ends the
    run at once, as interrupted, the earlier model kept."""
    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
    run = Qbv(args, folder, stdout=writer, preexec=no_core_files)
    os.close(writer)
    run.type(b"100000 y K\n")

    drained = [False]

    def blocked_mid_write():
        # Natively the pipe full, its one page taken by the write that waits: the reader drains
        # what the earlier writes left until it is so. Under Wine, whose console writes come in
        # pieces of its own that never fill the page, once it has drained one.
        if not blocked_in_pipe_write(run.process):
            return False
        if bytes_held(reader) >= 4096 or (args.windows and drained[0]):
            return True
        os.read(reader, 1 << 16)
        drained[0] = True
        return False

    deadline_wait(blocked_mid_write, "console write blocked on a full pipe", DEADLINE)
    taken = len(os.read(reader, 1000))
    deadline_wait(lambda: blocked_in_pipe_write(run.process), "console write blocked again",
                  DEADLINE)
    run.process.send_signal(signal.SIGINT)
    status = run.wait_ended(PROMPT_END[where(args)], "end of the run with its console stalled")
    os.close(reader)
    run.end_input()
    expect_interrupted(run, status, signal.SIGINT)
    expect_earlier_model(folder)
    return "the reader took %d bytes" % taken


def reader_gone_before_the_first_write(args, folder):
    """The console a pipe nobody will ever read: the model is still completed."""
    reader, writer = os.pipe()
    os.close(reader)
    run = Qbv(args, folder, stdout=writer)
    os.close(writer)
    run.type(b"4 y Na\n")
    expect_ending(run, run.finish(), 1, b"qbv: cannot write to standard output: broken pipe\n")
    expect_sodium_model(args, model_path(folder))
    only_the_model_in(folder)


def fifo_without_a_reader(args, folder):
    """Refused at once, not waited on for ever, and left a FIFO."""
    os.remove(model_path(folder))
    os.mkfifo(model_path(folder))
    run = Qbv(args, folder)
    answered = time.monotonic()
    run.type(b"4 y Na\n")
    status = run.finish()
    took = time.monotonic() - answered
    expect_ending(run, status, 1, b"qbv: cannot write '001.xyz': it is a pipe that nobody "
                  b"reads; start its reader first\n")
    expect(took < REFUSAL_TIME[where(args)], "the refusal took %.2f s" % took)
    expect(stat.S_ISFIFO(os.lstat(model_path(folder)).st_mode), "the FIFO is gone")
    only_the_model_in(folder)
    return "refused %.3f s after the answers" % took


def fifo_with_a_reader(args, folder):
    """A model of many pipefuls written to a FIFO whose reader is there arrives whole."""
    os.remove(model_path(folder))
    os.mkfifo(model_path(folder))
    fifo = os.open(model_path(folder), os.O_RDONLY | os.O_NONBLOCK)
    got = bytearray()

    def take():
        # Readable once a writer has written or come and gone; then an empty read is the end.
        while True:
            select.select([fifo], [], [], DEADLINE)
            try:
                data = os.read(fifo, 1 << 16)
            except BlockingIOError:
                continue
            if not data:
                return
            got.extend(data)

    reader = threading.Thread(target=take, daemon=True)
    reader.start()
    run = Qbv(args, folder)
    run.type(b"100000 y K\n")
    expect_ending(run, run.finish(), 0, b"")
    reader.join(DEADLINE)
    os.close(fifo)
    expect(lf_sha256(bytes(got)) == reference_sha256(args, "100000 y K"),
           "the FIFO's reader got %d bytes, not the whole model of 100000 y K" % len(got))
    expect(stat.S_ISFIFO(os.lstat(model_path(folder)).st_mode), "the FIFO is gone")
    only_the_model_in(folder)


def fifo_at_prompt(args, folder):
    def replace(f):
        os.remove(model_path(f))
        os.mkfifo(model_path(f))

    def check(run, status):
        expect_ending(run, status, 1, b"qbv: '001.xyz' became a pipe while qbv was running, "
                      b"and was left as it is\n")
        expect(stat.S_ISFIFO(os.lstat(model_path(folder)).st_mode), "the FIFO is gone")
        only_the_model_in(folder)
    changed_at_metal_question(args, folder, replace, check)


STDOUT_REFUSED = b"qbv: standard output is '001.xyz' itself; send the console text elsewhere\n"
STDERR_REFUSED = b"qbv: standard error is '001.xyz' itself; send the messages elsewhere\n"
LOGGED = b"an earlier run's messages\n"


def model_is_a_stream(args, folder, how):
    """001.xyz that is, or leads to, the file or pipe of standard output or error (through
    /dev/stdout, /dev/stderr, /proc/self/fd or another name) is refused before the first
    question, whatever that stream is: the model would mix with the console's text in a pipe, or
    replace the file that the messages are appended to. What 001.xyz is stays as it was."""
    log = os.path.join(folder, "run.log")
    write(log, LOGGED)
    streams = {}
    reader = None
    if how == "stderr_appended_through_dev_stderr":
        link(folder, "/dev/stderr")
        streams["stderr"] = open(log, "ab")
        refusal, kept = None, {"001.xyz": ("link", "/dev/stderr"),
                               "run.log": ("file", LOGGED + STDERR_REFUSED)}
    elif how == "stderr_appended_to_a_second_name":
        os.remove(model_path(folder))
        os.link(log, model_path(folder))
        streams["stderr"] = open(log, "ab")
        refusal, kept = None, {"001.xyz": ("file", LOGGED + STDERR_REFUSED),
                               "run.log": ("file", LOGGED + STDERR_REFUSED)}
    elif how == "stderr_appended_to_it":
        streams["stderr"] = open(model_path(folder), "ab")
        os.remove(log)
        refusal, kept = None, {"001.xyz": ("file", EARLIER + run_lines(args, STDERR_REFUSED))}
    elif how == "stderr_a_pipe_through_proc":
        link(folder, "/proc/self/fd/2")
        os.remove(log)
        refusal, kept = STDERR_REFUSED, {"001.xyz": ("link", "/proc/self/fd/2")}
    elif how == "stdout_a_pipe_through_dev_stdout":
        link(folder, "/dev/stdout")
        os.remove(log)
        refusal, kept = STDOUT_REFUSED, {"001.xyz": ("link", "/dev/stdout")}
    else:  # stdout_a_fifo_with_a_reader, as "qbv > 001.xyz" with another program reading it
        os.remove(model_path(folder))
        os.remove(log)
        os.mkfifo(model_path(folder))
        reader = os.open(model_path(folder), os.O_RDONLY | os.O_NONBLOCK)
        streams["stdout"] = open(model_path(folder), "wb")
        refusal, kept = STDOUT_REFUSED, {"001.xyz": ("fifo",)}
    run = Qbv(args, folder, **streams)
    for stream in streams.values():
        stream.close()
    run.type(b"4 y Na\n")
    status = run.wait_ended(REFUSAL_TIME[where(args)] * 5, "refusal of a stream as the model")
    expect(status == 1, "exit status %d, expected 1; standard error %r" % (status, bytes(run.err)))
    if refusal is not None:
        expect(run.err == run_lines(args, refusal), "standard error: %r" % bytes(run.err))
    expect(run.out == b"", "the run asked its questions: %r" % bytes(run.out[:200]))
    if reader is not None:
        try:
            got = os.read(reader, 1 << 16)
        except BlockingIOError:
            got = b""
        os.close(reader)
        expect(got == b"", "the FIFO's reader got %r" % got[:200])
    run.end_input()
    expect_tree(folder, kept)


def run_lines(args, text):
    return text.replace(b"\n", b"\r\n") if args.windows else text


def model_is_standard_input(args, folder, how):
    """001.xyz that leads to what qbv reads its answers from (a FIFO fed to standard input, a
    link to /proc/self/fd/0 with standard input a pipe, a link to the answers file) is refused
    at once, before the first question: qbv would write the model into the pipe it alone reads,
    for ever, or over the answers. What 001.xyz is stays as it was."""
    os.remove(model_path(folder))
    answers = b"5000 y K\n"
    stdin = subprocess.PIPE
    if how == "fifo":
        os.mkfifo(model_path(folder))
        stdin = os.open(model_path(folder), os.O_RDONLY | os.O_NONBLOCK)
        feeder = os.open(model_path(folder), os.O_WRONLY)
        os.set_blocking(stdin, True)
        os.write(feeder, answers)
        os.close(feeder)
    elif how == "link_to_its_descriptor":
        os.symlink("/proc/self/fd/0", model_path(folder))
    else:
        write(os.path.join(folder, "answers.txt"), answers)
        os.symlink("answers.txt", model_path(folder))
        stdin = os.open(os.path.join(folder, "answers.txt"), os.O_RDONLY)
    run = Qbv(args, folder, stdin=stdin)
    if stdin == subprocess.PIPE:
        run.type(answers)
    else:
        os.close(stdin)
    status = run.wait_ended(REFUSAL_TIME[where(args)] * 5, "refusal of standard input")
    expect_ending(run, status, 1, b"qbv: standard input is '001.xyz' itself; give the answers "
                  b"from elsewhere\n")
    expect(run.out == b"", "the run asked its questions: %r" % bytes(run.out[:200]))
    if how == "fifo":
        expect(stat.S_ISFIFO(os.lstat(model_path(folder)).st_mode), "the FIFO is gone")
        only_the_model_in(folder)
    elif how == "link_to_its_descriptor":
        expect_links(folder, {"001.xyz": "/proc/self/fd/0"})
        only_the_model_in(folder)
    else:
        expect_links(folder, {"001.xyz": "answers.txt"})
        expect(read(os.path.join(folder, "answers.txt")) == answers, "the answers were changed")
        only_the_model_in(folder, "answers.txt")


def stopped_while_waiting_for_a_held_file(args, folder, number):
    """While the replace waits for a 001.xyz that another program holds, the unfinished model
    stays marked for deletion: Ctrl-C ends the wait and the run as interrupted, and a kill ends
    it too; either way the earlier model stays and nothing is left."""
    run = Qbv(args, folder, preexec=no_core_files)
    run.type(b"4\n")
    run.wait_for(METAL_PROMPT)
    holder = subprocess.Popen(list(args.emulator) + [args.hold, "001.xyz", "3000"],
                              cwd=folder, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    expect(holder.stdout.readline() == b"held\r\n", "the helper does not hold 001.xyz")
    run.type(b"y Na\n")
    # The whole trace comes before the replace: 8 lines for 4 oxygens.
    run.pump(lambda: run.out.count(b"chi=") == 4, "whole trace")
    # Not a wait for anything: a moment into the replace's wait of about a second (a signal
    # that comes before the replace begins ends the run as well).
    time.sleep(0.1)
    run.process.send_signal(number)
    status = run.finish()
    expect(holder.poll() is None, "the file was let go before the run was stopped")
    expect(holder.wait(timeout=DEADLINE) == 0, "the helper failed")
    if number == signal.SIGKILL:
        expect(status == -number, "exit status %d, expected %d" % (status, -number))
    else:
        expect_interrupted(run, status, number)
    expect_earlier_model(folder)


# A standard stream the program is started without, the answers, and how the run ends: its
# status, its standard error (where it has one), and the dialogue whose reference model 001.xyz
# then is (None: the earlier model stays).
MISSING_HANDLE_ROWS = [
    # The note on a likely slip has nowhere to go, and never goes into the model.
    (2, b"46 Yes\n", 0, None, "46 n"),
    (1, b"100000 y K\n", 1, b"qbv: cannot write to standard output: bad file descriptor\n",
     "100000 y K"),
    (0, b"46 n\n", 1, b"qbv: cannot read standard input: bad file descriptor\n", None),
]


def missing_standard_handles(args, folder):
    """Started without a handle for one standard stream (a service, a scheduled task): the C
    runtime keeps that stream's number, so no file the run opens takes it; a run that needs the
    stream is refused for it, and 001.xyz is the reference model, or the earlier one, byte for
    byte."""
    expect(args.launch_without, "this case needs the launcher (--launch-without)")
    for missing, answers, status, err, dialogue in MISSING_HANDLE_ROWS:
        where = "without standard stream %d, %r" % (missing, answers)
        run_folder = tempfile.mkdtemp(dir=folder)
        write(model_path(run_folder), EARLIER)
        paths = [os.path.join(run_folder, "..", os.path.basename(run_folder) + suffix)
                 for suffix in (".in", ".out", ".err")]
        write(paths[0], answers)
        got = subprocess.run(
            list(args.emulator) + [args.launch_without, "%d" % missing] + paths + [args.qbv],
            cwd=run_folder, stdin=subprocess.DEVNULL, timeout=DEADLINE).returncode
        expect(got == status, "%s: exit status %d, expected %d" % (where, got, status))
        if err is not None:
            expect(lf(read(paths[2])) == err, "%s: standard error %r" % (where, read(paths[2])))
        if dialogue is None:
            expect_earlier_model(run_folder)
            continue
        expect_reference_model(args, run_folder, dialogue)
        if missing != 1:
            expect(lf_sha256(read(paths[1])) == reference_sha256(args, dialogue, 3),
                   "%s: not the console of %s" % (where, dialogue))


class Case:
    """A case, the builds it runs on and what else it needs."""

    def __init__(self, run, *tags):
        self.run = run
        self.tags = tags


BOTH = ("native", "wine")
NATIVE = ("native",)
WINE = ("wine",)


def signal_cases():
    cases = {}
    # Wine turns SIGINT into the console's Ctrl-C but ends a Windows program on the other
    # signals itself (as SIGKILL ends any program), and uses SIGUSR1 and SIGUSR2 of its own.
    for name, where_int in [("int", BOTH), ("term", NATIVE), ("hup", NATIVE), ("quit", NATIVE),
                            ("alrm", NATIVE), ("usr1", NATIVE), ("usr2", NATIVE),
                            ("xcpu", NATIVE), ("vtalrm", NATIVE), ("prof", NATIVE),
                            ("poll", NATIVE), ("pwr", NATIVE), ("stkflt", NATIVE),
                            ("sys", NATIVE), ("rtmin", NATIVE), ("rtmax", NATIVE)]:
        number = getattr(signal, "SIG" + name.upper())
        cases["interrupt_mid_run_" + name] = Case(
            lambda a, f, n=number: interrupt_mid_run(a, f, n), *where_int)
        if name in ("int", "term", "hup"):
            cases["interrupt_at_prompt_" + name] = Case(
                lambda a, f, n=number: interrupt_at_prompt(a, f, n), *where_int)
    for name, where_kill in [("kill", BOTH), ("term", WINE), ("hup", WINE)]:
        number = getattr(signal, "SIG" + name.upper())
        cases["killed_mid_run_" + name] = Case(
            lambda a, f, n=number: killed_leaves_nothing(a, f, n, False), *where_kill)
        cases["killed_at_prompt_" + name] = Case(
            lambda a, f, n=number: killed_leaves_nothing(a, f, n, True), *where_kill)
    return cases


METAL_REFUSAL = b"the metal question needs an answer (y... for a metal, anything else for none)"
AS_IT_WAS = b": no model was built, and '001.xyz' is as it was\r\n"
COUNT_REFUSAL = b"the number of oxygens must be greater than 1 and at most 1000000"

CASES = {
    **signal_cases(),
    "killed_mid_run_without_unnamed_files": Case(
        lambda a, f: killed_without_unnamed_files(a, f, False), *NATIVE),
    "killed_at_prompt_without_unnamed_files": Case(
        lambda a, f: killed_without_unnamed_files(a, f, True), *NATIVE),
    "sweep_names": Case(sweep_names, *BOTH),
    "sweep_spares_a_held_file": Case(sweep_spares_a_held_file, *BOTH),
    "sweep_spares_a_live_run": Case(sweep_spares_a_live_run, *NATIVE),
    "final_flush_blocked": Case(final_flush_blocked, *BOTH),
    "signal_after_the_model_is_in_place": Case(signal_after_the_model_is_in_place, "native",
                                               "strace", "unsanitized"),
    "signal_at_a_failed_rename": Case(signal_at_a_failed_rename, "native", "strace",
                                      "unsanitized"),
    "signal_at_the_rename_with_a_full_console": Case(
        signal_at_the_rename_with_a_full_console, "native", "strace", "unsanitized"),
    "rename_refused_by_the_system": Case(
        lambda a, f: system_call_fails(a, f, RENAMES, "EIO",
                                       b"cannot replace '001.xyz': input/output error"),
        "native", "strace", "unsanitized"),
    **{"close_refused_by_the_system_" + error.lower(): Case(
        lambda a, f, e=error, m=message: model_close_refused(a, f, e, m),
        "native", "strace", "unsanitized")
       for error, message in [("EIO", b"cannot write '001.xyz': input/output error"),
                              ("EDQUOT", b"cannot write '001.xyz': disk quota exceeded")]},
    "hidden_name_taken": Case(hidden_name_taken, "native", "strace", "unsanitized"),
    "mode_refused_by_the_system": Case(
        lambda a, f: system_call_fails(a, f, "fchmod", "EIO",
                                       b"cannot replace '001.xyz': input/output error"),
        "native", "strace", "unsanitized"),
    "on_a_file_system_without_modes": Case(on_a_file_system_without_modes, "native",
                                           "unsanitized"),
    **{"mode_not_kept_by_the_file_system_%s%s" % (error.lower(), "" if earlier else "_new"): Case(
        lambda a, f, e=error, x=earlier: mode_not_kept(a, f, e, x),
        "native", "strace", "unsanitized")
       for error in ("EPERM", "ENOSYS", "EOPNOTSUPP") for earlier in (True, False)},
    "second_descriptor_refused_by_the_system": Case(
        lambda a, f: system_call_fails(
            a, f, "fcntl", "EMFILE",
            b"cannot create a temporary file beside '001.xyz': too many open files",
            fault="nameless:%d" % errno.EOPNOTSUPP),
        "native", "strace", "unsanitized"),
    **{"nameless_refused_" + error.lower(): Case(
        lambda a, f, e=error: nameless_refused(a, f, e), "native", "strace", "unsanitized")
       for error in ["EOPNOTSUPP", "EISDIR", "EINVAL", "EACCES"]},
    "pending_interruption": Case(pending_interruption, *BOTH),
    "interrupt_with_end_of_input": Case(interrupt_with_end_of_input, *BOTH),
    "write_blocked": Case(write_blocked, *NATIVE),
    "reader_goes_away": Case(reader_goes_away, *BOTH),
    "file_size_limit": Case(file_size_limit, *NATIVE),
    "two_runs_at_once": Case(two_runs_at_once, *BOTH),
    "refused_after_another_finished": Case(refused_after_another_finished, *BOTH),
    "endless_empty_lines": Case(
        lambda a, f: endless_white_space(a, f, b"", COUNT_REFUSAL), *BOTH),
    "endless_spaces_after_count": Case(
        lambda a, f: endless_white_space(a, f, b"6 ", METAL_REFUSAL), *BOTH),
    "chain_of_40_links": Case(lambda a, f: link_chain(a, f, 40), *NATIVE),
    "chain_of_41_links": Case(lambda a, f: link_chain(a, f, 41), *NATIVE),
    "chain_into_a_subfolder": Case(chain_into_a_subfolder, *NATIVE),
    "stdout_is_the_link_target": Case(stdout_is_the_link_target, *NATIVE),
    "chmod_600_at_prompt": Case(chmod_600_at_prompt, *NATIVE),
    "read_only_at_prompt": Case(read_only_at_prompt, *BOTH, "other_user"),
    "read_only_from_the_start": Case(read_only_from_the_start, *NATIVE, "other_user"),
    "link_into_a_closed_folder": Case(link_into_a_closed_folder, *NATIVE, "other_user"),
    "unwritable_folder": Case(lambda a, f: unwritable_folder(a, f, False), *NATIVE, "other_user"),
    "unwritable_folder_on_a_terminal": Case(lambda a, f: unwritable_folder(a, f, True), *NATIVE,
                                            "other_user"),
    **{"no_note_for_%s_in_an_unwritable_folder" % what: Case(
        lambda a, f, w=what: no_note_for_what_is_written_straight(a, f, w), *NATIVE,
        "other_user") for what in ("fifo", "link_to_dev_null")},
    **{"unfinished_mode_under_umask_%03o%s" % (umask, "_named" if fault else ""): Case(
        lambda a, f, u=umask, x=fault: unfinished_mode(a, f, u, x), *NATIVE)
       for umask in (0o022, 0o000) for fault in (None, "nameless:95")},
    "trace_stops_at_the_failed_write": Case(trace_stops_at_the_failed_write, *NATIVE),
    "absolute_link_from_a_closed_folder": Case(absolute_link_from_a_closed_folder, *NATIVE,
                                               "other_user"),
    "permissions_as_another_user": Case(lambda a, f: permissions(a, f, as_nobody(f)), *NATIVE,
                                        "other_user"),
    "link_through_proc_of_no_size": Case(link_through_proc_of_no_size, *NATIVE),
    "through_a_file_of_proc_as_a_folder": Case(through_a_file_of_proc_as_a_folder, *NATIVE),
    "link_planted_at_prompt": Case(link_planted_at_prompt, *NATIVE),
    "link_removed_at_prompt": Case(link_removed_at_prompt, *NATIVE),
    "folder_at_prompt": Case(folder_at_prompt, *BOTH),
    **{"exact_refusal_" + name: Case(lambda a, f, n=name: exact_refusal(a, f, n), *NATIVE)
       for name in EXACT_REFUSALS},
    **{"walk_changed_at_prompt_" + change: Case(
        lambda a, f, c=change: walk_changed_at_prompt(a, f, c), *NATIVE)
       for change in WALK_CHANGES},
    "permissions": Case(permissions, *NATIVE),
    "ignored_interrupt_stays_ignored": Case(ignored_interrupt_stays_ignored, *NATIVE),
    **{"ignored_%s_while_named" % name: Case(
        lambda a, f, n=getattr(signal, "SIG" + name.upper()): ignored_signal_while_named(a, f, n),
        "native", "strace", "unsanitized") for name in ("int", "hup", "term")},
    **{"message_given_up_on_a_%s%s" % (console, "_named" if fault else ""): Case(
        lambda a, f, c=console, x=fault: console_that_never_takes_the_message(a, f, c, x),
        *NATIVE) for console in ("full_error_pipe", "paused_terminal")
       for fault in (None, "nameless:95")},
    **{"typed_interrupt_" + place: Case(lambda a, f, p=place: typed_interrupt(a, f, p), *NATIVE)
       for place in ("at_the_metal_question", "mid_trace", "in_a_file")},
    "typed_quit_in_a_file": Case(lambda a, f: typed_interrupt(a, f, "in_a_file", True), *NATIVE),
    # The sanitizers' runtime needs more stack than the program does.
    "small_stack": Case(small_stack, "native", "unsanitized"),
    **closed_standard_stream_cases(),
    "null_device_refused": Case(null_device_refused, "native", "strace", "unsanitized"),
    "end_of_input_on_a_terminal_at_count": Case(
        lambda a, f: end_of_input_on_a_terminal(a, f, b"", b"Enter Number of oxygen:\r\nqbv: "
                                                b"the input ended while the number of oxygens "
                                                b"was asked" + AS_IT_WAS),
        *NATIVE),
    "end_of_input_on_a_terminal_at_metal_question": Case(
        lambda a, f: end_of_input_on_a_terminal(a, f, b"6\n", b"Yes/No:\r\nqbv: the input "
                                                b"ended while the metal question was asked" +
                                                AS_IT_WAS),
        *NATIVE),
    "interrupted_at_a_terminal_at_the_metal_question": Case(
        lambda a, f: interrupted_at_a_terminal(a, f, b"6\n", METAL_PROMPT), *NATIVE),
    "interrupted_at_a_terminal_mid_line": Case(
        lambda a, f: interrupted_at_a_terminal(a, f, b"100000 y K\n", b""), *NATIVE),
    "interrupt_mid_run_without_unnamed_files": Case(
        lambda a, f: interrupt_mid_run(a, f, signal.SIGTERM, fault="nameless:95"), *NATIVE),
    "no_hidden_attribute": Case(no_hidden_attribute, *WINE),
    "folder_closed_to_everyone": Case(folder_closed_to_everyone, *BOTH),
    "held_open_briefly": Case(lambda a, f: held_open_elsewhere(a, f, 300, True), *WINE),
    "held_open_too_long": Case(lambda a, f: held_open_elsewhere(a, f, 3000, False), *WINE),
    "missing_standard_handles": Case(missing_standard_handles, *WINE),
    "held_open_sharing_delete": Case(
        lambda a, f: held_open_elsewhere(a, f, 3000, False, share_delete=True), *WINE),
    "sweep_spares_own_streams": Case(sweep_spares_own_streams, *BOTH),
    # Windows has no FIFOs: under Wine one shows as a plain file, and looking at it opens it.
    "sweep_spares_a_fifo_with_a_blocked_writer": Case(
        sweep_spares_a_fifo_with_a_blocked_writer, *NATIVE),
    "sweep_spares_a_fifo_put_in_a_leftovers_place": Case(
        lambda a, f: sweep_spares_a_fifo_with_a_blocked_writer(a, f, True),
        "native", "strace", "unsanitized"),
    "sweep_spares_another_users_file": Case(sweep_spares_another_users_file, *BOTH),
    # A lease is Linux's own.
    "sweep_spares_a_leased_file": Case(sweep_spares_a_leased_file, *NATIVE),
    **shared_folder_cases(),
    **slowed_call_cases(),
    "sweep_lock_slowed": Case(sweep_lock_slowed, "native", "strace", "unsanitized"),
    **{"swept_before_its_lock" + suffix: Case(
        lambda a, f, p=planted: swept_before_its_lock(a, f, p), "native", "strace", "unsanitized")
       for suffix, planted in (("", False), ("_and_planted", True))},
    "swap_back_refused": Case(swap_back_refused, "native", "strace", "unsanitized"),
    **{"link_name_taken" + suffix: Case(
        lambda a, f, e=every: link_name_taken(a, f, e), "native", "strace", "unsanitized")
       for suffix, every in (("", False), ("_every_time", True))},
    "interrupted_at_a_terminal_as_the_model_is_put_in_place": Case(
        interrupted_at_a_terminal_as_the_model_is_put_in_place, "native", "strace", "unsanitized"),
    **{"interrupted_after_the_model_is_in_place_" + name: Case(
        lambda a, f, n=getattr(signal, "SIG" + name.upper()):
        interrupted_after_the_model_is_in_place(a, f, n), *NATIVE)
       for name in ("term", "int", "hup", "quit", "alrm")},
    **{"blocked_at_start_" + name: Case(
        lambda a, f, n=getattr(signal, "SIG" + name.upper()): blocked_at_start(a, f, n), *NATIVE)
       for name in ("term", "int", "alrm")},
    "burst_of_signals": Case(burst_of_signals, *NATIVE),
    "second_signal_while_the_message_waits": Case(second_signal_while_the_message_waits,
                                                  *NATIVE),
    "typed_after_the_model_is_in_place": Case(typed_after_the_model_is_in_place, *NATIVE),
    **{"changed_while_swapping_" + planted: Case(
        lambda a, f, p=planted: changed_while_swapping(a, f, p), "native", "strace", "unsanitized")
       for planted in SWAPPED_IN},
    "planted_while_taking_a_free_place": Case(
        lambda a, f: changed_while_swapping(a, f, "other_file", earlier=False),
        "native", "strace", "unsanitized"),
    "mode_read_from_the_file": Case(mode_read_from_the_file, "native", "strace", "unsanitized"),
    **{"walked_twice_" + how: Case(lambda a, f, t=terminal: walks_of_the_path(a, f, t), "native",
                                   "strace", "unsanitized")
       for how, terminal in (("through_pipes", False), ("at_a_terminal", True))},
    "many_runs_with_kills": Case(many_runs_with_kills, *BOTH),
    "stalled_console_reader": Case(stalled_console_reader, *BOTH),
    "reader_gone_before_the_first_write": Case(reader_gone_before_the_first_write, *BOTH),
    "fifo_without_a_reader": Case(fifo_without_a_reader, *NATIVE),
    "fifo_with_a_reader": Case(fifo_with_a_reader, *NATIVE),
    "fifo_at_prompt": Case(fifo_at_prompt, *NATIVE),
    **{"model_is_a_stream_" + how: Case(
        lambda a, f, h=how: model_is_a_stream(a, f, h), *(BOTH if how == "stderr_appended_to_it"
                                                          else NATIVE))
       for how in ("stderr_appended_through_dev_stderr", "stderr_appended_to_a_second_name",
                   "stderr_appended_to_it", "stderr_a_pipe_through_proc",
                   "stdout_a_pipe_through_dev_stdout", "stdout_a_fifo_with_a_reader")},
    **{"model_is_standard_input_" + how: Case(
        lambda a, f, h=how: model_is_standard_input(a, f, h), *NATIVE)
       for how in ("fifo", "link_to_its_descriptor", "link_to_the_answers")},
    "interrupted_while_waiting_for_a_held_file": Case(
        lambda a, f: stopped_while_waiting_for_a_held_file(a, f, signal.SIGINT), *WINE),
    "killed_while_waiting_for_a_held_file": Case(
        lambda a, f: stopped_while_waiting_for_a_held_file(a, f, signal.SIGKILL), *WINE),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true", help="list the cases and their builds")
    parser.add_argument("--qbv")
    parser.add_argument("--faulty", default="", help="qbv_faulty, for the cases that need it")
    parser.add_argument("--hold", default="", help="the Windows helper that holds a file open")
    parser.add_argument("--launch-without", default="",
                        help="the Windows helper that starts a program without a standard handle")
    parser.add_argument("--strace", default="")
    parser.add_argument("--emulator", default="", help="runner of a cross-built qbv, ;-separated")
    parser.add_argument("--work")
    parser.add_argument("--fixtures")
    parser.add_argument("--case", choices=sorted(CASES))
    args = parser.parse_args()
    if args.list:
        for name, case in CASES.items():
            print(" ".join((name,) + case.tags))
        return 0
    if not (args.qbv and args.work and args.fixtures and args.case):
        parser.error("--qbv, --work, --fixtures and --case are needed to run a case")
    args.emulator = [part for part in args.emulator.split(";") if part]
    args.qbv = os.path.abspath(args.qbv)
    args.faulty = args.faulty and os.path.abspath(args.faulty)
    args.hold = args.hold and os.path.abspath(args.hold)
    args.launch_without = args.launch_without and os.path.abspath(args.launch_without)
    args.windows = args.qbv.endswith(".exe")
    subprocess.run(["rm", "-rf", args.work], check=True)
    os.makedirs(args.work)
    work = args.work
    other_user = "other_user" in CASES[args.case].tags and not args.windows
    if other_user and os.getuid() == 0:
        # The user the case runs qbv as must reach its folder and its executable, wherever the
        # build lies (a checkout in a folder only root may enter): both go in a scratch folder
        # anyone may pass through.
        work = tempfile.mkdtemp(prefix="qbv-case-")
        os.chmod(work, 0o755)
        args.qbv = shutil.copy2(args.qbv, os.path.join(work, os.path.basename(args.qbv)))
    folder = os.path.join(work, "folder")
    os.makedirs(folder)
    write(model_path(folder), EARLIER)
    try:
        note = CASES[args.case].run(args, folder)
    except (CaseFailed, subprocess.TimeoutExpired) as failure:
        print("%s: %s" % (args.case, failure), file=sys.stderr)
        return 1
    finally:
        if work != args.work:
            shutil.rmtree(work)
    print("%s: as expected%s" % (args.case, " (%s)" % note if note else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

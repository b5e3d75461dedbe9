#!/usr/bin/env python3
"""Runs the real qbv as a console user would and checks how the run ends: on pipes and redirected
files it ends at once with not one extra byte; started straight in a terminal (a tmux pane) it
waits for Enter when it is the Windows program (under Wine, the console is then its own) and ends
at once otherwise. There the wait is ready the moment its prompt shows, what the terminal shows
after it starts a line of its own, and Ctrl-C mid-trace ends the run with the interruption's line
as its last.

    window_pause_cases.py --qbv EXE [--emulator RUNNER] [--windows] --work DIR --fixtures DIR
        --case NAME
    window_pause_cases.py --record STATUS_FILE -- COMMAND...   (used by the cases themselves)

Waits are on what the program prints or on its process, with a deadline that fails the case."""

import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

from case_checks import CaseFailed, deadline_wait, expect, read, run_case_from_command_line, write

PROMPT = b"Press Enter to close this window."
COUNT_PROMPT = "Enter Number of oxygen:"
REFUSAL = (b"qbv: the number of oxygens must be greater than 1 and at most 1000000, "
           b"got '0'\n")
DEADLINE = 60.0  # seconds any one wait may take before the case fails
# How long a run that should be waiting for Enter is watched to see it still waits.
STILL_WAITING = 1.0  # seconds
# How soon a key that ends the wait must have ended the program: "at once", with room for Wine.
ENDS_AT_ONCE = 5.0  # seconds
# The signals a terminal sends its foreground programs for Ctrl-C and for closing it.
TERMINAL_SIGNALS = (signal.SIGINT, signal.SIGHUP)
INTERRUPTED = b"qbv: interrupted"
# How an interrupted run ends: by SIGINT itself, or on Windows with STATUS_CONTROL_C_EXIT, as
# Wine's exit status (its low byte).
INTERRUPTED_STATUS = {False: -signal.SIGINT, True: 0xC000013A & 0xFF}
# What the recorder shows once the run has ended, as a shell's prompt would.
NEXT_PROMPT = b"$ "
STAYS = 600  # seconds the recorder's terminal stays, at most, once the run has ended
# Runs in which a key is pressed the moment the close prompt shows.
INSTANT_KEY_RUNS = 50
# How often the pane is looked at while waiting for the close prompt to show. [s]
INSTANT_POLL = 0.01


def lines(args, text):
    return text.replace(b"\n", b"\r\n") if args.windows else text


def dialogues(args):
    """(answers, exit status, console, standard error, model or None) for a complete run and a
    refused one."""
    console = read(os.path.join(args.fixtures, "count4_na_console.txt"))
    banner = read(os.path.join(args.fixtures, "banner.txt"))
    model = read(os.path.join(args.fixtures, "count4_na.xyz"))
    return [
        (b"4 y Na\n", 0, lines(args, console), b"", lines(args, model)),
        (b"0\n", 1, lines(args, banner) + COUNT_PROMPT.encode(), lines(args, REFUSAL), None),
    ]


def streams_never_pause(args, folder):
    """Every mix of a pipe kept open and a redirected file on input and output: the run ends
    without waiting for more input, and its console is exactly that of any other run."""
    for input_kind in ("open_pipe", "file"):
        for output_kind in ("pipe", "file"):
            for answers, status, console, err, model in dialogues(args):
                where = "%s input, %s output, %r" % (input_kind, output_kind, answers)
                run_folder = tempfile.mkdtemp(dir=folder)
                out_path = os.path.join(run_folder, "..", os.path.basename(run_folder) + ".out")
                err_path = out_path[:-4] + ".err"
                in_path = out_path[:-4] + ".in"
                write(in_path, answers)
                out = open(out_path, "wb") if output_kind == "file" else subprocess.PIPE
                err_stream = open(err_path, "wb") if output_kind == "file" else subprocess.PIPE
                stdin = open(in_path, "rb") if input_kind == "file" else subprocess.PIPE
                process = subprocess.Popen(
                    list(args.emulator) + [args.qbv], cwd=run_folder, stdin=stdin, stdout=out,
                    stderr=err_stream)
                if input_kind == "open_pipe":
                    # The answers, and then nothing: a pause would wait here for ever.
                    process.stdin.write(answers)
                    process.stdin.flush()
                try:
                    got_out, got_err = process.communicate(timeout=DEADLINE) \
                        if output_kind == "pipe" else (None, None)
                    got_status = process.wait(timeout=DEADLINE)
                except subprocess.TimeoutExpired:
                    process.kill()
                    raise CaseFailed(where + ": the run did not end (waiting for Enter?)")
                finally:
                    for stream in (out, err_stream, stdin):
                        if stream is not subprocess.PIPE:
                            stream.close()
                    if process.stdin:
                        process.stdin.close()
                if output_kind == "file":
                    got_out, got_err = read(out_path), read(err_path)
                expect(got_status == status, "%s: exit status %d" % (where, got_status))
                expect(got_out == console, "%s: console %r" % (where, got_out[-200:]))
                expect(got_err == err, "%s: standard error %r" % (where, got_err))
                model_path = os.path.join(run_folder, "001.xyz")
                if model is None:
                    expect(not os.path.exists(model_path), where + ": a model was written")
                else:
                    expect(read(model_path) == model, where + ": not the expected model")


class Pane:
    """A tmux server of its own with one pane running one command."""

    def __init__(self, work, command):
        self.socket = "qbv-pause-%d" % os.getpid()
        self.env = dict(os.environ, TERM=os.environ.get("TERM") or "xterm")
        self.tmux("kill-server", check=False)
        self.tmux("new-session", "-d", "-x", "200", "-y", "50", "-c", work, command)

    def tmux(self, *words, check=True):
        return subprocess.run(["tmux", "-L", self.socket] + list(words), env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              check=check).stdout

    def text(self):
        return self.tmux("capture-pane", "-p", "-J", "-S", "-2000")

    def wait_for(self, what, holds):
        try:
            deadline_wait(holds, what, DEADLINE, poll=0.1)
        except CaseFailed as failure:
            raise CaseFailed("%s; the pane shows:\n%s" % (
                failure, self.text().decode(errors="replace")))

    def type(self, keys, enters=1):
        self.tmux("send-keys", "-l", keys)
        self.tmux("send-keys", *["Enter"] * enters)

    def close(self):
        self.tmux("kill-server", check=False)


def in_a_terminal(args, folder):
    """(answers, exit status, folder, model or None) for a complete run and a refused one typed
    in a terminal, each in a fresh folder. There a refused answer is asked again, so the refused
    run is one whose 001.xyz is a folder, which cannot be replaced."""
    for answers, status, _, _, model in dialogues(args):
        run_folder = tempfile.mkdtemp(dir=folder)
        if model is None:
            answers = b"4 y Na\n"
            os.mkdir(os.path.join(run_folder, "001.xyz"))
        yield answers, status, run_folder, model


def straight_in_a_terminal(args, folder):
    """qbv started by a terminal's own command, with no shell of the console's around it: under
    Wine the console is then the program's alone, as after a double-click on Windows. The
    answers end with two Enters at once: the second, typed ahead, must not end the pause."""
    windows = args.windows
    for answers, status, run_folder, model in in_a_terminal(args, folder):
        status_path = os.path.join(run_folder, "..", os.path.basename(run_folder) + ".status")
        command = " ".join(shlex.quote(word) for word in list(args.emulator) + [args.qbv])
        pane = Pane(run_folder, "%s; echo $? > %s; sleep 600" % (command,
                                                                 shlex.quote(status_path)))
        try:
            pane.wait_for("count prompt", lambda: COUNT_PROMPT.encode() in pane.text())
            # An Enter more, pressed before the run asks for one, does not close the window.
            pane.type(answers.decode().strip(), enters=2)
            if windows:
                pane.wait_for("close prompt", lambda: PROMPT in pane.text())
                time.sleep(STILL_WAITING)
                expect(not os.path.exists(status_path),
                       "%r: the program ended without waiting for Enter" % answers)
                pane.type("")
            pane.wait_for("end of the run", lambda: os.path.exists(status_path) and
                          read(status_path).strip())
            got = int(read(status_path))
            expect(got == status, "%r: exit status %d, expected %d" % (answers, got, status))
            if not windows:
                expect(PROMPT not in pane.text(), "a terminal's run asked for Enter")
        finally:
            pane.close()
        model_path = os.path.join(run_folder, "001.xyz")
        if model is None:
            expect(os.path.isdir(model_path) and not os.listdir(model_path),
                   "%r: the folder 001.xyz was changed" % answers)
        else:
            expect(read(model_path) == model, "%r: not the expected model" % answers)


def keys_end_the_wait(args, folder):
    """The Windows program waiting for Enter in a window of its own (a tmux pane under Wine):
    Ctrl-C, and closing the window (the pane killed), end the wait at once, with the status of
    the run that has finished, 0 for a model and 1 for a refusal. A terminal cannot send
    Ctrl-Break."""
    for key in ("C-c", "close"):
        for answers, status, run_folder, _ in in_a_terminal(args, folder):
            where = "%s after %r (status %d)" % (key, answers, status)
            status_path = run_folder + ".status"
            # The status is kept by a recorder outside the window, which outlives it.
            command = " ".join(shlex.quote(word) for word in [
                sys.executable, os.path.abspath(__file__), "--record", status_path, "--"] +
                list(args.emulator) + [args.qbv])
            pane = Pane(run_folder, command)
            try:
                pane.wait_for("count prompt", lambda: COUNT_PROMPT.encode() in pane.text())
                pane.type(answers.decode().strip())
                pane.wait_for("close prompt", lambda: PROMPT in pane.text())
                time.sleep(STILL_WAITING)
                expect(not os.path.exists(status_path), where + ": ended before the key")
                if key == "close":
                    pane.tmux("kill-server")
                else:
                    pane.tmux("send-keys", key)
                deadline_wait(lambda: os.path.exists(status_path) and read(status_path).strip(),
                              "end of the run after " + where, ENDS_AT_ONCE, poll=0.05)
            finally:
                pane.close()
            got = int(read(status_path))
            expect(got == status, "%s: exit status %d, expected %d" % (where, got, status))


def recorded_pane(args, run_folder, status_path):
    """A pane running qbv under the recorder, which keeps its status and then shows a prompt."""
    command = " ".join(shlex.quote(word) for word in [
        sys.executable, os.path.abspath(__file__), "--record", status_path, "--"] +
        list(args.emulator) + [args.qbv])
    return Pane(run_folder, command)


def screen_lines(pane):
    return [line.rstrip() for line in pane.text().decode(errors="replace").splitlines()]


def ended(status_path):
    return os.path.exists(status_path) and read(status_path).strip()


def prompt_after_the_wait(args, folder):
    """Ctrl-C, and Enter, at the Windows program's close prompt: what the terminal shows next
    starts a line of its own, below the close prompt."""
    for key in ("C-c", "Enter"):
        for answers, status, run_folder, _ in in_a_terminal(args, folder):
            where = "%s after %r" % (key, answers)
            status_path = run_folder + ".status"
            pane = recorded_pane(args, run_folder, status_path)
            try:
                pane.wait_for("count prompt", lambda: COUNT_PROMPT.encode() in pane.text())
                pane.type(answers.decode().strip())
                pane.wait_for("close prompt", lambda: PROMPT in pane.text())
                pane.tmux("send-keys", key)
                pane.wait_for("the next prompt", lambda: ended(status_path) and
                              NEXT_PROMPT.strip() in pane.text().split(PROMPT)[-1])
                shown = screen_lines(pane)
            finally:
                pane.close()
            close_line = [i for i, line in enumerate(shown) if PROMPT.decode() in line]
            expect(len(close_line) == 1, where + ": the close prompt shows %d times" %
                   len(close_line))
            at = close_line[0]
            expect(shown[at] == PROMPT.decode() and shown[at + 1:at + 2] == ["$"],
                   "%s: the screen ends %r" % (where, shown[at - 1:]))
            got = int(read(status_path))
            expect(got == status, "%s: exit status %d, expected %d" % (where, got, status))


def key_the_moment_the_prompt_shows(args, folder):
    """A key pressed the very moment the close prompt shows ends the wait, run after run: the
    wait is ready before its prompt is written. The keys take turns: Ctrl-C, Enter, closing the
    window."""
    keys = ("C-c", "Enter", "close")
    for attempt in range(INSTANT_KEY_RUNS):
        key = keys[attempt % len(keys)]
        run_folder = tempfile.mkdtemp(dir=folder)
        status_path = run_folder + ".status"
        where = "run %d, %s" % (attempt, key)
        pane = recorded_pane(args, run_folder, status_path)
        try:
            pane.wait_for("count prompt", lambda: COUNT_PROMPT.encode() in pane.text())
            pane.type("4 y Na")
            deadline_wait(lambda: PROMPT in pane.text(), where + ": close prompt", DEADLINE,
                          poll=INSTANT_POLL)
            if key == "close":
                pane.tmux("kill-server")
            else:
                pane.tmux("send-keys", key)
            deadline_wait(lambda: ended(status_path), "end of the wait, " + where,
                          ENDS_AT_ONCE, poll=0.05)
        finally:
            pane.close()
        got = int(read(status_path))
        expect(got == 0, "%s: exit status %d, expected 0" % (where, got))
    return "%d runs" % INSTANT_KEY_RUNS


def interrupted_mid_trace(args, folder):
    """Ctrl-C while the trace scrolls: the interruption's line starts a line of its own and is
    the run's last output, with no piece of trace after it."""
    run_folder = tempfile.mkdtemp(dir=folder)
    status_path = run_folder + ".status"
    pane = recorded_pane(args, run_folder, status_path)
    try:
        pane.wait_for("count prompt", lambda: COUNT_PROMPT.encode() in pane.text())
        pane.type("100000 y K")
        pane.wait_for("trace", lambda: pane.text().count(b"chi=") > 100)
        pane.tmux("send-keys", "C-c")
        pane.wait_for("the next prompt", lambda: ended(status_path) and
                      NEXT_PROMPT.strip() in pane.text().split(INTERRUPTED)[-1])
        shown = [line for line in screen_lines(pane) if line]
    finally:
        pane.close()
    message = [i for i, line in enumerate(shown) if INTERRUPTED.decode() in line]
    expect(len(message) == 1, "the interruption shows %d times" % len(message))
    at = message[0]
    expect(shown[at:] == [INTERRUPTED.decode(), "$"], "the screen ends %r" % shown[at - 1:])
    expect(shown[at - 1].startswith("yC"), "before the interruption: %r" % shown[at - 1])
    got = int(read(status_path))
    expect(got == INTERRUPTED_STATUS[args.windows], "exit status %d" % got)
    expect(not os.listdir(run_folder), "left in the folder: %s" % os.listdir(run_folder))


def record(status_path, command):
    """Runs command in the terminal it was started in and writes its exit status to status_path
    when it ends, also when the terminal is closed: the recorder itself ignores what the terminal
    sends, the command does not."""
    for number in TERMINAL_SIGNALS:
        signal.signal(number, signal.SIG_IGN)

    def as_started():
        for number in TERMINAL_SIGNALS:
            signal.signal(number, signal.SIG_DFL)
    status = subprocess.run(command, preexec_fn=as_started).returncode
    write(status_path + ".part", b"%d\n" % status)
    os.rename(status_path + ".part", status_path)
    # What a shell shows next, where the terminal is still there to show it: it must start a
    # line of its own. It stays until the terminal is closed.
    try:
        os.write(sys.stdout.fileno(), NEXT_PROMPT)
    except OSError:
        return 0
    as_started()
    time.sleep(STAYS)
    return 0


CASES = {
    "streams_never_pause": streams_never_pause,
    "straight_in_a_terminal": straight_in_a_terminal,
    "keys_end_the_wait": keys_end_the_wait,
    "prompt_after_the_wait": prompt_after_the_wait,
    "key_the_moment_the_prompt_shows": key_the_moment_the_prompt_shows,
    "interrupted_mid_trace": interrupted_mid_trace,
}


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--record" and sys.argv[3] == "--":
        return record(sys.argv[2], sys.argv[4:])
    return run_case_from_command_line(CASES)


if __name__ == "__main__":
    sys.exit(main())

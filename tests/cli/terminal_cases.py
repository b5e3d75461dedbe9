#!/usr/bin/env python3
"""Runs the real qbv in a terminal (a tmux pane) as a user types at it: a refused count or symbol
is told on a line of its own and asked again, whatever the console is, the end of input typed
there ends the run saying at which question, and input that is no terminal still ends the run
at the first refusal. A table of typed dialogues checks each likely slip asked again once, every
spelling of a metal among them, an empty line, a paste, tee, a console sent to a file, arguments
and the closing line, by standard error, the questions shown and the model; a table of runs
whose console goes into a file checks that the questions are shown on the terminal all the same.

    terminal_cases.py --qbv EXE [--emulator RUNNER] [--windows] --work DIR --fixtures DIR
                      --case NAME

Every wait is on what the pane shows, on standard error's file or on the run's status file, with
a deadline."""

import os
import re
import shlex
import sys
import tempfile

from case_checks import CaseFailed, deadline_wait, expect, read, run_case_from_command_line
from interruption_cases import lf, lf_sha256, reference_sha256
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
        run.wait_for_lines("the count asked again", COUNT_PROMPT + "six",
                           COUNT_REFUSAL + "'six'" + COUNT_AGAIN,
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


EARLIER = b"O \t1.000000 \t2.000000 \t0.000000 \n"
AS_IT_WAS = ": no model was built, and '001.xyz' is as it was"
ENDED_AT = "qbv: the input ended while the %s was asked" + AS_IT_WAS

# Ctrl-D typed at a question: each row its name, the command line, the lines typed before it and
# the lines the pane then ends with.
ENDED_ROWS = [
    ("at_the_count", "{qbv}", [], [COUNT_PROMPT, ENDED_AT % "number of oxygens"]),
    ("at_the_symbol", "{qbv}", ["4 y"], [COUNT_PROMPT + "4 y", METAL_PROMPT + SYMBOL_PROMPT,
                                         ENDED_AT % "metal symbol"]),
    ("at_the_count_asked_again", "{qbv}", ["0"],
     [COUNT_REFUSAL + "'0'" + COUNT_AGAIN, COUNT_PROMPT, ENDED_AT % "number of oxygens"]),
    ("at_a_slip_asked_again", "{qbv}", ["4 y K+"],
     [SYMBOL_PROMPT, ENDED_AT % "metal symbol"]),
    ("console_in_a_file", "{qbv} >trace.txt", ["4"],
     [COUNT_PROMPT + "4", METAL_PROMPT, ENDED_AT % "metal question"]),
]


def ended_row(args, folder, row):
    name, line, typed, last_lines = row
    run = Run(args, folder, line.replace("{qbv}", command(args)))
    model = os.path.join(run.folder, "001.xyz")
    with open(model, "wb") as f:
        f.write(EARLIER)

    def questions_shown():
        return len(PROMPTS.findall(run.pane.text().decode(errors="replace")))

    try:
        run.pane.wait_for("count prompt", lambda: run.shows(COUNT_PROMPT))
        for keys in typed:
            before = questions_shown()
            run.pane.type(keys)
            run.pane.wait_for("the next question", lambda: questions_shown() > before)
        run.pane.tmux("send-keys", "C-d")
        status = run.status()
        shown = [shown_line for shown_line in run.lines() if shown_line]
    finally:
        run.close()
    expect(status == 1 and shown[-len(last_lines):] == last_lines,
           "exit status %d, the pane ends %r" % (status, shown[-len(last_lines) - 2:]))
    expect(read(model) == EARLIER and set(os.listdir(run.folder)) - {"trace.txt"} == {"001.xyz"},
           "the folder holds %s" % os.listdir(run.folder))


def every_row(args, folder, rows, run_row):
    """Runs each row of a table, and fails with the failure of every row that failed."""
    failures = []
    for row in rows:
        try:
            run_row(args, folder, row)
        except CaseFailed as failure:
            failures.append("%s: %s" % (row[0], failure))
    expect(not failures, "\n".join(failures))


def end_of_input_typed(args, folder):
    """Ctrl-D at each question, first asked or asked again, with the console on the terminal or
    in a file: one line of its own says at which question the run ended and that 001.xyz is as
    it was; status 1, and the earlier model in place."""
    every_row(args, folder, ENDED_ROWS, ended_row)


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


# The notes of the typed rows, as a chemist reads them on standard error.
COUNT_SLIPPED = "; the number of oxygens is asked again"
METAL_SLIPPED = "; the metal question is asked again"
SYMBOL_SLIPPED = "; the metal symbol is asked again"
ONLY_UNITS = ("qbv builds only rings of -O-CH2-CH2- units: type their number of oxygens, as 6 for "
              "18-crown-6")
TYPE_Y_OR_N = "; type y for a metal, n for none"
YES_SLIP = ("qbv: the answer 'Yes' would build no metal, as only a lower-case y asks for one" +
            TYPE_Y_OR_N + METAL_SLIPPED)
XX_SLIP = ("qbv: the metal symbol 'Xx' would be written as typed, and it is the symbol of no "
           "element; type an element's symbol, such as K" + SYMBOL_SLIPPED)


def case_slip(typed, element):
    return ("qbv: the metal symbol '%s' would be written as typed, which some chemistry programs "
            "do not read as the element %s; type %s" % (typed, element, element) + SYMBOL_SLIPPED)


def charge_slip(typed, element, anion=""):
    return ("qbv: the metal symbol '%s' would be written as typed, which chemistry programs do "
            "not read as the element %s%s; type %s, and give the charge to the chemistry program"
            % (typed, element, anion, element) + SYMBOL_SLIPPED)


NOT_KNOWN = ("qbv: the metal symbol '%s' is written as typed, and chemistry programs may not know "
             "it: ")
CHARGE_GOES = "the element is '%s', and a charge is given to the chemistry program, not in the file"


def too_small(ion):
    """The closing line's end for an ion far smaller than the hole of the ring of 250 oxygens."""
    return "; %s is too small for the hole" % ion if ion else ""


def wrote_with(symbol, ion=None):
    return ("qbv: wrote 001.xyz: 1751 atoms, C500H1000O250 + '%s', 750-crown-250 around '%s'" %
            (symbol, symbol)) + too_small(ion)


def wrote_around(element, formula, ion):
    return ("qbv: wrote 001.xyz: 1751 atoms, %s, 750-crown-250 around %s" % (formula, element) +
            too_small(ion))


WROTE_RB = ("qbv: wrote 001.xyz: 1751 atoms, C500H1000O250Rb, 750-crown-250 around Rb; "
            "Rb+ is too small for the hole")
WROTE_46 = "qbv: wrote 001.xyz: 322 atoms, C92H184O46, 138-crown-46"
WROTE_LI = "qbv: wrote 001.xyz: 50 atoms, C14H28LiO7, an open chain of 7 oxygens with Li"
PROMPTS = re.compile(r"Enter Number of oxygen:|Center Metal\?\s+Yes/No:|"
                     r"Enter center Metal\(Na,Ca,K etc\.\.\.\):")
C, M, S = "count", "metal", "symbol"

# Each row: its name; the command line, where qbv's standard error goes to err.txt; the lines
# typed, each once standard error holds the number of lines given beside it; the questions the
# console shows, in order; standard error, whole; the reference dialogue whose model is built,
# with the symbol typed in place of its metal's where the two differ.
TYPED_ROWS = [
    ("crown_name_corrected", "{qbv} 2>err.txt", [(0, "750-crown-250 y Rb"), (1, "250 y Rb")],
     [C, C, M, S],
     ["qbv: the count '750-crown-250' would build 750 oxygens, and answer the metal question "
      "with '-crown-250'; 750-crown-250 is a ring of 250 oxygens: type 250" + COUNT_SLIPPED,
      WROTE_RB], ("250 y Rb", None)),
    ("crown_name_repeated", "{qbv} 2>err.txt", [(0, "46-crown-6"), (1, "46-crown-6"), (3, "n")],
     [C, C, M, M],
     ["qbv: the count '46-crown-6' would build 46 oxygens, and answer the metal question with "
      "'-crown-6'; " + ONLY_UNITS + COUNT_SLIPPED,
      "qbv: the count 46 is read from '46-crown-6', and the rest, '-crown-6', is the answer to "
      "the metal question",
      "qbv: the answer '-crown-6' would build no metal" + TYPE_Y_OR_N + METAL_SLIPPED,
      WROTE_46], ("46 n", None)),
    ("decimal_comma_corrected", "{qbv} 2>err.txt", [(0, "46,5"), (1, "46 n")], [C, C, M],
     ["qbv: the count '46,5' would build 46 oxygens, and answer the metal question with ',5'; "
      "qbv reads a decimal point, not a comma: type 46.5" + COUNT_SLIPPED, WROTE_46],
     ("46 n", None)),
    ("fraction_corrected", "{qbv} 2>err.txt", [(0, "45.5 n"), (1, "46 n")], [C, C, M],
     ["qbv: the count 45.5 would build 45 oxygens, spaced as in a ring of 45.5, with the ring "
      "open; type a whole number for a closed ring" + COUNT_SLIPPED, WROTE_46], ("46 n", None)),
    ("fraction_repeated", "{qbv} 2>err.txt", [(0, "7.25 y Li"), (1, "7.25 y Li")], [C, C, M, S],
     ["qbv: the count 7.25 would build 7 oxygens, spaced as in a ring of 7.25, with the ring "
      "open; type a whole number for a closed ring" + COUNT_SLIPPED,
      "qbv: the count 7.25 is not a whole number: it builds 7 oxygens, spaced as in a ring of "
      "7.25, and the ring stays open", WROTE_LI], ("7.25 y Li", None)),
    ("exponent_corrected", "{qbv} 2>err.txt", [(0, "250e y Rb"), (1, "250 y Rb")], [C, C, M, S],
     ["qbv: the count '250e' would build 250 oxygens, the e beginning a power of ten with no "
      "digits; type the count alone, as 250" + COUNT_SLIPPED, WROTE_RB], ("250 y Rb", None)),
    ("upper_case_yes_corrected", "{qbv} 2>err.txt", [(0, "250 Yes"), (1, "y Rb")], [C, M, M, S],
     [YES_SLIP, WROTE_RB], ("250 y Rb", None)),
    ("upper_case_yes_repeated", "{qbv} 2>err.txt", [(0, "46 Yes"), (1, "Yes")], [C, M, M],
     [YES_SLIP, "qbv: the answer 'Yes' means no metal: only an answer that starts with a "
      "lower-case y asks for one", WROTE_46], ("46 n", None)),
    ("no_element_corrected", "{qbv} 2>err.txt", [(0, "250 y Xx"), (1, "Rb")], [C, M, S, S],
     [XX_SLIP, WROTE_RB], ("250 y Rb", None)),
    ("no_element_repeated", "{qbv} 2>err.txt", [(0, "250 y Xx"), (1, "Xx")], [C, M, S, S],
     [XX_SLIP, "qbv: the metal symbol 'Xx' is written as typed, and chemistry programs may not "
      "know it: it is the symbol of no element",
      "qbv: wrote 001.xyz: 1751 atoms, C500H1000O250 + 'Xx', 750-crown-250 around 'Xx'"],
     ("250 y Rb", "Xx")),
    # Every spelling of an element that is not the element's symbol as written: asked again once,
    # its line naming the element; typed again, taken as typed, with the note it gets anywhere.
    ("charge_corrected", "{qbv} 2>err.txt", [(0, "250 y K+"), (1, "K")], [C, M, S, S],
     [charge_slip("K+", "K"), wrote_around("K", "C500H1000KO250", "K+")], ("250 y Rb", "K")),
    ("charge_repeated", "{qbv} 2>err.txt", [(0, "250 y Na+"), (1, "Na+")], [C, M, S, S],
     [charge_slip("Na+", "Na"), NOT_KNOWN % "Na+" + CHARGE_GOES % "Na", wrote_with("Na+", "Na+")],
     ("250 y Rb", "Na+")),
    ("charge_in_digits_corrected", "{qbv} 2>err.txt", [(0, "250 y Ca2"), (1, "Ca")],
     [C, M, S, S], [charge_slip("Ca2", "Ca"), wrote_around("Ca", "C500H1000CaO250", "Ca2+")],
     ("250 y Rb", "Ca")),
    ("anion_repeated", "{qbv} 2>err.txt", [(0, "250 y Cl-"), (1, "Cl-")], [C, M, S, S],
     [charge_slip("Cl-", "Cl", " (and a crown ether holds a cation)"),
      NOT_KNOWN % "Cl-" + CHARGE_GOES % "Cl" + ", and a crown ether holds a cation",
      wrote_with("Cl-")], ("250 y Rb", "Cl-")),
    ("lower_case_corrected", "{qbv} 2>err.txt", [(0, "250 y na"), (1, "Na")], [C, M, S, S],
     [case_slip("na", "Na"), wrote_around("Na", "C500H1000NaO250", "Na+")], ("250 y Rb", "Na")),
    ("upper_case_repeated", "{qbv} 2>err.txt", [(0, "250 y NA"), (1, "NA")], [C, M, S, S],
     [case_slip("NA", "Na"), NOT_KNOWN % "NA" + "the element is written 'Na'",
      wrote_with("NA", "Na+")],
     ("250 y Rb", "NA")),
    ("one_letter_repeated", "{qbv} 2>err.txt", [(0, "250 y k"), (1, "k")], [C, M, S, S],
     [case_slip("k", "K"), NOT_KNOWN % "k" + "the element is written 'K'", wrote_with("k", "K+")],
     ("250 y Rb", "k")),
    # After the note on an empty line its question is shown again, below it.
    ("empty_lines", "{qbv} 2>err.txt", [(0, ""), (1, "250"), (1, ""), (2, "y"), (2, ""), (3, "Rb")],
     [C, C, M, M, S, S],
     ["qbv: waiting for the number of oxygens, such as 6",
      "qbv: waiting for the answer to the metal question: y for a metal, n for none",
      "qbv: waiting for the metal symbol, such as K", WROTE_RB], ("250 y Rb", None)),
    # Lines pasted with CR LF line ends, which the terminal turns into two: the empty lines come
    # with the answers after them, and draw no waiting note.
    ("pasted_crlf_lines", "{qbv} 2>err.txt", [(0, "250\r\ny\r\nRb\r\n")], [C, M, S], [WROTE_RB],
     ("250 y Rb", None)),
    ("through_tee", "({qbv} 2>err.txt; echo $? > {status}) | tee trace.txt",
     [(0, "46 Yes"), (1, "n")], [C, M, M],
     [YES_SLIP, WROTE_46], ("46 n", None)),
    ("console_to_a_file", "{qbv} 2>err.txt >trace.txt", [(0, "six"), (1, "46 n")], [C, C, M],
     [COUNT_REFUSAL + "'six'" + COUNT_AGAIN, WROTE_46], ("46 n", None)),
    ("arguments", "{qbv} --help -o crown.xyz 2>err.txt", [(1, "46 n")], [C, M],
     ["qbv: ignored '--help' '-o' 'crown.xyz': qbv takes no arguments, it asks for its "
      "answers; its manual: {manual}", WROTE_46], ("46 n", None)),
    # Answers that are not typed are never asked twice, and get no closing line.
    ("piped_slip", "printf '46 Yes\\ny Rb\\n' | {qbv} 2>err.txt", [], [C, M],
     ["qbv: the answer 'Yes' means no metal: only an answer that starts with a lower-case y "
      "asks for one"], ("46 n", None)),
]


# The console sent into a file ("qbv > trace.txt") while the answers are typed at the terminal:
# the questions are shown there all the same, on standard error, and the file is byte for byte
# what it was before they were: the console of the same answers piped, with a question asked
# again shown again. Each row: its name, the command line, the lines typed, each once the pane
# shows the number of questions given beside it, the pane's lines from the first question on
# (the closing line last), the reference dialogue, and the question shown twice in the file.
WAITING_COUNT = "qbv: waiting for the number of oxygens, such as 6"
SHOWN_ROWS = [
    ("one_answer_a_line", "{qbv} >trace.txt", [(1, "250"), (2, "y"), (3, "Rb")],
     [COUNT_PROMPT + "250", METAL_PROMPT + "y", SYMBOL_PROMPT + "Rb", WROTE_RB], "250 y Rb",
     None),
    ("answers_on_one_line", "{qbv} >trace.txt", [(1, "46 n")],
     [COUNT_PROMPT + "46 n", METAL_PROMPT, WROTE_46], "46 n", None),
    ("empty_line", "{qbv} >trace.txt", [(1, ""), (2, "250 y Rb")],
     [COUNT_PROMPT, WAITING_COUNT, COUNT_PROMPT + "250 y Rb", METAL_PROMPT + SYMBOL_PROMPT,
      WROTE_RB], "250 y Rb", None),
    ("slip", "{qbv} >trace.txt", [(1, "250 y Rb+"), (3, "Rb")],
     [COUNT_PROMPT + "250 y Rb+", METAL_PROMPT + SYMBOL_PROMPT,
      charge_slip("Rb+", "Rb"), SYMBOL_PROMPT + "Rb", WROTE_RB], "250 y Rb", SYMBOL_PROMPT),
]


def shown_row(args, folder, row):
    name, line, typed, pane_lines, dialogue, asked_again = row
    run = Run(args, folder, line.replace("{qbv}", command(args)))
    trace_path = os.path.join(run.folder, "trace.txt")

    def questions_shown():
        return len(PROMPTS.findall(run.pane.text().decode(errors="replace")))

    try:
        for questions_before, keys in typed:
            run.pane.wait_for("%d questions shown before %r" % (questions_before, keys),
                              lambda: questions_shown() >= questions_before)
            run.pane.type(keys)
        status = run.status()
        expect(status == 0, "exit status %d, expected 0" % status)
        shown = [shown_line for shown_line in run.lines() if shown_line]
        first = next((i for i, shown_line in enumerate(shown)
                      if shown_line.startswith(COUNT_PROMPT)), len(shown))
        expect(shown[first:first + len(pane_lines)] == pane_lines,
               "the pane shows %r, expected %r" % (shown[first:], pane_lines))
    finally:
        run.close()
    trace = lf(read(trace_path))
    if asked_again:
        once = asked_again.replace("    ", "\t").encode()
        trace = trace.replace(once + once, once, 1)
    expect(lf_sha256(trace) == reference_sha256(args, dialogue, column=3),
           "trace.txt is not the console of %s: %r" % (dialogue, read(trace_path)[:300]))
    expect(lf_sha256(read(os.path.join(run.folder, "001.xyz"))) ==
           reference_sha256(args, dialogue), "001.xyz is not the model of " + dialogue)


def questions_in_sight(args, folder):
    """Every row of SHOWN_ROWS, each in a terminal of its own."""
    every_row(args, folder, SHOWN_ROWS, shown_row)


def console_questions(text):
    """The questions a console shows, in order."""
    return [C if shown.startswith("Enter Number") else S if shown.startswith("Enter center")
            else M for shown in PROMPTS.findall(text)]


def typed_row(args, folder, row):
    name, line, typed, questions, err, (dialogue, symbol) = row
    run = Run(args, folder, line.replace("{qbv}", command(args)))
    err_path = os.path.join(run.folder, "err.txt")
    trace_path = os.path.join(run.folder, "trace.txt")

    def err_lines():
        return lf(read(err_path)).count(b"\n") if os.path.exists(err_path) else 0

    def console():
        if os.path.exists(trace_path) and "tee" not in line:
            return lf(read(trace_path)).decode(errors="replace")
        return run.pane.text().decode(errors="replace")

    try:
        if typed:
            run.pane.wait_for("count prompt", lambda: COUNT_PROMPT in console())
        for lines_before, keys in typed:
            run.pane.wait_for("%d lines of standard error before %r" % (lines_before, keys),
                              lambda: err_lines() >= lines_before)
            run.pane.type(keys)
        status = run.status()
        expect(status == 0, "exit status %d, expected 0" % status)
        shown = console_questions(console())
        expect(shown == questions, "the console asks %s, expected %s" % (shown, questions))
    finally:
        run.close()
    manual = "qbv.txt" if args.windows else "man qbv"
    expected_err = "".join(note.replace("{manual}", manual) + "\n" for note in err)
    got_err = lf(read(err_path)).decode(errors="replace")
    expect(got_err == expected_err,
           "standard error:\n%s--- expected:\n%s" % (got_err, expected_err))
    model = lf(read(os.path.join(run.folder, "001.xyz")))
    if symbol:
        expect(model.startswith(symbol.encode() + b" \t"), "the model does not begin with " +
               symbol)
        model = dialogue.split()[-1].encode() + model[len(symbol):]
    expect(lf_sha256(model) == reference_sha256(args, dialogue),
           "001.xyz is not the model of " + dialogue)


def typed_at_a_terminal(args, folder):
    """Every row of TYPED_ROWS, each in a terminal of its own."""
    every_row(args, folder, TYPED_ROWS, typed_row)


CASES = {
    "typed_at_a_terminal": typed_at_a_terminal,
    "asked_again": asked_again,
    "end_of_input_typed": end_of_input_typed,
    "questions_in_sight": questions_in_sight,
    "refused_at_once_elsewhere": refused_at_once_elsewhere,
    "asked_again_through_a_pipe": asked_again_through_a_pipe,
}


def main():
    return run_case_from_command_line(CASES)


if __name__ == "__main__":
    sys.exit(main())

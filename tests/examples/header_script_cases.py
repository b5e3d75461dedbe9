"""The header script of a package (standard-xyz.sh, or standard-xyz.cmd under Wine's cmd) in a
folder as a user leaves it, case by case: where it can do its work it writes model.xyz as the
atom count, the title line and 001.xyz's own bytes, and says how many atoms; where it cannot, it
exits 1 with one line on standard error and leaves the folder as it was, the earlier model.xyz
and the user's own files included.

    header_script_cases.py --qbv EXE [--emulator RUNNER] --script FILE [--windows] --work DIR
"""

import argparse
import os
import shutil
import subprocess
import sys

EARLIER = b"earlier model\n"
NO_MODEL = "there is no 001.xyz in this folder; run qbv here first"
NO_ATOMS = "001.xyz holds no atoms; run qbv here again"
NOT_RECORDS = "001.xyz is not a model as qbv writes it; run qbv here again"
MODEL_FOLDER = "model.xyz is a folder; move it away first"
CANNOT_WRITE = "cannot write model.xyz; the earlier one, if any, is as it was"


def standard_xyz(folder):
    """Gives 001.xyz the shape of the script's own output: a count and a title line first."""
    with open(os.path.join(folder, "001.xyz"), "rb") as f:
        records = f.read()
    with open(os.path.join(folder, "001.xyz"), "wb") as f:
        f.write(b"43\ncrown ether from qbv\n" + records)


def rewrite(data):
    def change(folder):
        with open(os.path.join(folder, "001.xyz"), "wb") as f:
            f.write(data(folder))
    return change


def last_line_cut(folder):
    with open(os.path.join(folder, "001.xyz"), "rb") as f:
        records = f.read()
    with open(os.path.join(folder, "001.xyz"), "wb") as f:
        f.write(records.rstrip(b"\r\n"))


def one_space_apart(folder):
    with open(os.path.join(folder, "001.xyz"), "rb") as f:
        records = f.read()
    with open(os.path.join(folder, "001.xyz"), "wb") as f:
        f.write(records.replace(b" \t", b" ", 1))


def blank_line_among(folder):
    with open(os.path.join(folder, "001.xyz"), "rb") as f:
        lines = f.read().splitlines(keepends=True)
    with open(os.path.join(folder, "001.xyz"), "wb") as f:
        end = lines[0][len(lines[0].rstrip(b"\r\n")):]
        f.write(b"".join(lines[:2]) + end + b"".join(lines[2:]))


def folder_named(name):
    def make(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            os.remove(path)
        os.mkdir(path)
    return make


def removed(name):
    return lambda folder: os.remove(os.path.join(folder, name))


def user_file(name):
    def make(folder):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"the user's own\n")
    return make


# A folder no one may write in, root included: immutable where the runner is root.
def unwritable(folder):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", folder], check=True)
    else:
        os.chmod(folder, 0o555)


def writable_again(folder):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", folder], check=False)
    os.chmod(folder, 0o755)


# Where the script does its work: the answers for qbv, and what is made ready beside the model.
WRITES = [
    ("18-crown-6 with K", "6 y K", None),
    ("a metal whose line starts with ';'", "6 y ;", None),
    ("a metal of cmd's own characters", "6 y &^!", None),
    ("no metal, 12 oxygens", "12 n", None),
    ("a user's model.xyz.partial beside it", "6 y K", user_file("model.xyz.partial")),
    ("a user's folder model.xyz.partial beside it", "6 y K", folder_named("model.xyz.partial")),
]

# Where it cannot: what is done to a folder holding 001.xyz of 18-crown-6 with K and an earlier
# model.xyz, and the refusal's message.
REFUSALS = [
    ("no 001.xyz", removed("001.xyz"), NO_MODEL),
    ("001.xyz a folder", folder_named("001.xyz"), NO_MODEL),
    ("an empty 001.xyz", rewrite(lambda folder: b""), NO_ATOMS),
    ("001.xyz a standard XYZ file already", standard_xyz, NOT_RECORDS),
    ("001.xyz a text", rewrite(lambda folder: b"crown ether from qbv\n"), NOT_RECORDS),
    ("001.xyz a line of four words", rewrite(lambda folder: b"K \tone \ttwo \tthree \n"),
     NOT_RECORDS),
    ("001.xyz with its last line cut", last_line_cut, NOT_RECORDS),
    ("001.xyz with one space for a space and a tab", one_space_apart, NOT_RECORDS),
    ("001.xyz with an empty line", blank_line_among, NOT_RECORDS),
    ("model.xyz a folder", folder_named("model.xyz"), MODEL_FOLDER),
    ("a folder the script may not write in", unwritable, CANNOT_WRITE),
]


def contents(folder):
    """Every name under folder with its bytes (None for a folder)."""
    found = {}
    for parent, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(parent, name), folder)] = None
        for name in files:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


class Runner:
    def __init__(self, args):
        self.qbv = ([part for part in args.emulator.split(";") if part]
                    + [os.path.abspath(args.qbv)])
        if args.windows:
            script = subprocess.run(["winepath", "-w", args.script], check=True,
                                    capture_output=True, text=True).stdout.strip()
            self.script = ["wine", "cmd", "/c", script]
        else:
            self.script = ["sh", os.path.abspath(args.script)]
        self.line_end = b"\r\n" if args.windows else b"\n"

    def model(self, folder, answers):
        os.makedirs(folder)
        subprocess.run(self.qbv, cwd=folder, input=(answers + "\n").encode(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def script_in(self, folder):
        done = subprocess.run(self.script, cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True)
        return (done.returncode, done.stdout.replace(b"\r\n", b"\n").decode(),
                done.stderr.replace(b"\r\n", b"\n").decode())


def writes(runner, folder, answers, beside):
    runner.model(folder, answers)
    if beside:
        beside(folder)
    before = contents(folder)
    status, said, complaint = runner.script_in(folder)
    records = before["001.xyz"]
    atoms = records.count(runner.line_end)
    if (status, said, complaint) != (0, "standard-xyz: wrote model.xyz, %d atoms\n" % atoms, ""):
        return "exited %d saying %r %r, not %d atoms" % (status, said, complaint, atoms)
    expected = dict(before)
    expected["model.xyz"] = (b"%d" % atoms + runner.line_end + b"crown ether from qbv"
                             + runner.line_end + records)
    if contents(folder) != expected:
        return "left %r" % sorted(contents(folder))
    if contents(folder)["model.xyz"] != expected["model.xyz"]:
        return "wrote another model.xyz"
    return None


def refuses(runner, folder, change, message):
    runner.model(folder, "6 y K")
    with open(os.path.join(folder, "model.xyz"), "wb") as f:
        f.write(EARLIER)
    change(folder)
    before = contents(folder)
    try:
        status, said, complaint = runner.script_in(folder)
        after = contents(folder)
    finally:
        writable_again(folder)
    if (status, said, complaint) != (1, "", "standard-xyz: " + message + "\n"):
        return "exited %d saying %r %r" % (status, said, complaint)
    if after != before:
        return "left the folder %r, not %r" % (sorted(after), sorted(before))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qbv", required=True)
    parser.add_argument("--emulator", default="", help="runner of a cross-built qbv, ;-separated")
    parser.add_argument("--script", required=True)
    parser.add_argument("--windows", action="store_true", help="the script is standard-xyz.cmd")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    runner = Runner(args)
    if os.path.isdir(args.work):
        for parent, folders, _ in os.walk(args.work):
            for name in folders:
                writable_again(os.path.join(parent, name))
        shutil.rmtree(args.work)
    os.makedirs(args.work)
    failed = 0
    cases = [(what, writes, (answers, beside)) for what, answers, beside in WRITES]
    cases += [(what, refuses, (change, message)) for what, change, message in REFUSALS]
    for number, (what, check, parameters) in enumerate(cases):
        fault = check(runner, os.path.join(args.work, "case-%02d" % number), *parameters)
        if fault:
            failed += 1
            print("%s: with %s it %s" % (os.path.basename(args.script), what, fault),
                  file=sys.stderr)
    if failed:
        return 1
    print("%s: wrote model.xyz in %d cases, refused as one in %d, leaving the folder as it was"
          % (os.path.basename(args.script), len(WRITES), len(REFUSALS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

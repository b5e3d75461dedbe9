#!/usr/bin/env python3
"""Runs, as pasted, every command that the documents of an installed or unpacked package give,
and checks the claims around them:

    document_commands.py --kind deb|tarball|zip|source --root FOLDER --work DIR [--python PY]
    document_commands.py --kind source --install-from BUILD_DIR --work DIR [--python PY]

With --install-from, the build is first installed (cmake --install --prefix) into a new folder
in the temporary folder, whose name is about as long as a user's prefix (~/.local) and has a
space in it; its guide and manual page must then name only paths under it that the install
made, quoted where they are pasted.

A command is a line of a block indented by four spaces in the guide, and a line indented deeper
than the text in the manual page's EXAMPLES, which is rendered 80, 100 and 132 columns wide (the
zip's is text already). Each document's commands run in order in a scratch folder of their own,
a typed dialogue answering 6, y and K; the model.xyz they make must read in Open Babel as
18-crown-6 with a neutral K, and a Linux guide's route to RDKit (Open Babel's SDF file read by
the RDKit of PY, Debian's /usr/bin/python3 by default) must print what the guide says it does.
Every line of each document, in every section, must fit: the guide's and the zip's text 80
columns, the manual page the width it is rendered at. Linux commands run in sh; the zip's under
Wine's cmd, its lines marked (PowerShell) are named and not run (there is no PowerShell here).

Where the package is not installed in its own place, the test puts it there for the commands:
the tarball is unpacked in HOME (its guide's example), the zip in C:\\Tools, and the .deb's
paths under /usr are read under the folder it was unpacked to. Prints one line per document;
exits 1 at the first fault."""

import argparse
import gzip
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time


WIDTHS = (80, 100, 132)  # columns the manual page is rendered at
TEXT_WIDTH = 80  # columns of the plain-text documents, as a terminal or Notepad shows them
# Lines of a guide's indented blocks that show what the program prints, not what one types.
NOT_COMMANDS = {"Press Enter to close this window."}
ANSWERS = b"6 y K\n"
# What Open Babel reads in the model of 18-crown-6 with K, and the charge and multiplicity it
# gives a Gaussian input of it: a neutral K with an unpaired electron.
CROWN_WITH_K = "O1CCOCCOCCOCCOCCOCC1.[K]"
NEUTRAL_K_CHARGE_LINE = "0  2"
DEADLINE = 300  # seconds any one command may take
# Programs of other makers that the documents name, which run here as Linux programs only.
OTHER_PROGRAMS = ("obabel", "xtb")
# What the RDKit route of a Linux package's guide must print: Debian's RDKit reading the SDF file
# that Open Babel writes of the model, the crown ether and a separate, neutral K.
RDKIT_ROUTE = re.compile(r"\bpython3\b.*\brdkit\b", re.S)
RDKIT_CROWN_WITH_K = "C1COCCOCCOCCOCCOCCO1.[K]"


class Fault(Exception):
    pass


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    return data.decode("utf-8-sig").replace("\r\n", "\n")


def check_width(where, text, width):
    """Every line of a document, in every section, fits the columns it is read in."""
    for number, line in enumerate(text.split("\n"), 1):
        if len(line.rstrip()) > width:
            raise Fault("%s: line %d is %d columns wide, more than %d: %r" % (
                where, number, len(line.rstrip()), width, line.strip()))


def guide_commands(text):
    """The lines of every block indented by four spaces, with a blank line before and after; a
    line that ends in " \\" goes on in the next, as the shell reads it."""
    commands = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("    ") and not lines[i].startswith("     ") and \
                (i == 0 or not lines[i - 1].strip()):
            block = []
            continued = False
            while i < len(lines) and lines[i].startswith("    "):
                if continued:
                    block[-1] += "\n" + lines[i].strip()
                else:
                    block.append(lines[i].strip())
                continued = lines[i].endswith(" \\")
                i += 1
            if i == len(lines) or not lines[i].strip():
                commands += [line for line in block if line not in NOT_COMMANDS]
            continue
        i += 1
    return commands


def examples_commands(page, width):
    """The commands of a rendered manual page's EXAMPLES: lines indented deeper than its text.
    Fails when one does not fit the width, where a terminal would wrap it."""
    section = re.search(r"^EXAMPLES\n(.*?)^\S", page, re.S | re.M)
    if not section:
        raise Fault("the manual page has no EXAMPLES")
    text_indent = min(len(line) - len(line.lstrip()) for line in section.group(1).split("\n")
                      if line.strip())
    commands = []
    for line in section.group(1).split("\n"):
        if line.strip() and len(line) - len(line.lstrip()) > text_indent:
            if len(line.rstrip()) > width:
                raise Fault("the command %r is wider than %d columns" % (line.strip(), width))
            commands.append(line.strip())
    if not commands:
        raise Fault("EXAMPLES gives no command")
    return commands


def render(page_path, width):
    """The manual page as man shows it in a terminal of width columns."""
    environment = dict(os.environ, MANWIDTH=str(width), MAN_KEEP_FORMATTING="", LANG="C.UTF-8")
    if shutil.which("man"):
        command = ["man", "-l", page_path]
    else:
        command = ["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=%dn" % (width - 2), page_path]
        if page_path.endswith(".gz"):
            raise Fault("no man to read %s" % page_path)
    result = subprocess.run(command, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False)
    if result.returncode != 0 or result.stderr:
        raise Fault("man -l %s: status %d, %r" % (page_path, result.returncode, result.stderr))
    # man marks bold and underline by overstriking when it writes to a pipe.
    return re.sub(r".\x08", "", result.stdout.decode("utf-8"))


class Runner:
    """Runs one document's commands in order in a scratch folder, as its reader would."""

    def __init__(self, args, name):
        self.args = args
        self.folder = tempfile.mkdtemp(dir=args.work, prefix=re.sub(r"\W+", "_", name) + ".")
        self.not_run = []
        self.installer = []
        self.printed = {}  # what each command run in sh printed on standard output

    def run_all(self, where, commands):
        for command in commands:
            if self.args.kind in WINDOWS_KINDS:
                self.run_in_cmd(where, command)
            else:
                self.run_in_sh(where, command)
        model = os.path.join(self.folder, "model.xyz")
        if not os.path.exists(model):
            raise Fault("%s: its commands made no model.xyz" % where)
        check_model(where, model)

    def finish(self, result, where, command):
        if result.returncode != 0:
            raise Fault("%s: %r exited %d:\n%s%s" % (
                where, command, result.returncode, result.stdout.decode(errors="replace")[-600:],
                result.stderr.decode(errors="replace")[-600:]))

    def run_in_sh(self, where, command):
        pasted = command
        environment = dict(os.environ, OMP_NUM_THREADS="1")
        if self.args.kind == "deb":
            # The .deb is unpacked, not installed: its /usr is under the root.
            pasted = re.sub(r"(?<![\w/])/usr/", self.args.root + "/usr/", command)
            environment["PATH"] = self.args.root + "/usr/bin:" + environment["PATH"]
        elif self.args.kind == "tarball":
            environment["HOME"] = os.path.dirname(self.args.root)
            environment["PATH"] = self.args.root + "/bin:" + environment["PATH"]
        else:
            environment["PATH"] = self.args.root + "/bin:" + environment["PATH"]
        # python3 is the Python of the Debian packages that the documents name.
        environment["PATH"] = python_folder(self.args) + ":" + environment["PATH"]
        result = subprocess.run(["sh", "-c", pasted], cwd=self.folder, input=ANSWERS,
                                env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=DEADLINE, check=False)
        self.finish(result, where, command)
        self.printed[command] = result.stdout.decode(errors="replace")

    def run_in_cmd(self, where, command):
        shell = re.search(r"\s+\((cmd|PowerShell)\)$", command)
        if shell and shell.group(1) == "PowerShell":
            self.not_run.append(command)
            return
        pasted = command[:shell.start()] if shell else command
        if pasted.split()[0] == "msiexec":
            # The installer's commands need the .msi, not its files: the packages stage installs
            # and removes it with these very commands.
            self.installer.append(command)
            return
        if pasted.split()[0] in OTHER_PROGRAMS:
            self.run_in_sh(where, pasted)
            return
        environment = dict(os.environ, WINEPATH=windows_folder(), OMP_NUM_THREADS="1")
        going = re.fullmatch(r"cd /d (.+)", pasted.strip())
        if going:
            # Every command is a cmd of its own here: the folder it goes to is the next ones'.
            # It must take cmd there from the test's folder, which is on another drive (Z:).
            named = self.typed("echo " + going.group(1), self.args.work, environment, b"")
            target = named.stdout.decode().strip().strip('"')
            self.folder = winepath("-u", target)
            os.makedirs(self.folder, exist_ok=True)
            result = self.typed(pasted + "\r\ncd", self.args.work, environment, b"")
            self.finish(result, where, command)
            arrived = result.stdout.decode().strip()
            if arrived.lower() != target.lower():
                raise Fault("%s: %r from drive Z: went to %r, not %r" % (
                    where, command, arrived, target))
            return
        if pasted.startswith("cd "):
            raise Fault("%s: %r changes no drive: cmd needs cd /d" % (where, command))
        if '"' in pasted:
            result = self.typed(pasted, self.folder, environment, ANSWERS)
        else:
            result = subprocess.run(["wine", "cmd", "/c", pasted], cwd=self.folder,
                                    input=ANSWERS, env=environment, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=DEADLINE, check=False)
        self.finish(result, where, command)

    def typed(self, lines, folder, environment, answers):
        """Lines as a user pastes them at cmd's prompt ("cmd /c" would get their quotes
        escaped): a batch file of them, whose %VARIABLES% cmd expands as at the prompt."""
        batch = os.path.join(self.args.work, "typed.cmd")
        with open(batch, "wb") as f:
            f.write(b"@echo off\r\n" + lines.encode() + b"\r\n")
        return subprocess.run(["wine", "cmd", "/c", winepath("-w", batch)], cwd=folder,
                              input=answers, env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=DEADLINE, check=False)


def python_folder(args):
    """A folder whose python3 is the Python given to the test, Debian's own by default."""
    folder = os.path.join(args.work, "python")
    if not os.path.isdir(folder):
        os.makedirs(folder)
        os.symlink(args.python, os.path.join(folder, "python3"))
    return folder


def check_rdkit_route(where, guide, runner):
    """A Linux guide's route to RDKit: its command ran, and printed what the guide says."""
    routes = [command for command in runner.printed if RDKIT_ROUTE.search(command)]
    if not routes:
        raise Fault("%s gives no route to RDKit" % where)
    for command in routes:
        if runner.printed[command] != RDKIT_CROWN_WITH_K + "\n":
            raise Fault("%s: %r printed %r, not %s" % (
                where, command, runner.printed[command], RDKIT_CROWN_WITH_K))
    if RDKIT_CROWN_WITH_K not in guide:
        raise Fault("%s does not say that RDKit reads %s" % (where, RDKIT_CROWN_WITH_K))


def winepath(option, path):
    return subprocess.run(["winepath", option, path], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=True).stdout.decode().strip()


def windows_folder():
    """The folder of qbv.exe as Windows names it: where the zip's guide unpacks it, or where the
    installer put it (the folder the test is given)."""
    if ARGS.kind == "msi":
        return winepath("-w", ARGS.root)
    return "C:\\Tools\\" + os.path.basename(os.path.normpath(ARGS.root))


def package_program(args):
    """The package's qbv, as this machine runs it."""
    if args.kind in WINDOWS_KINDS:
        return ["wine", os.path.join(args.root, "qbv.exe")]
    return [os.path.join(args.root, "usr/bin/qbv" if args.kind == "deb" else "bin/qbv")]


def check_model(where, model):
    smiles = obabel(model, "-ocan").split("\t")[0].strip()
    if smiles != CROWN_WITH_K:
        raise Fault("%s: Open Babel reads model.xyz as %r, not %r" % (where, smiles, CROWN_WITH_K))
    gaussian = obabel(model, "-ogjf").split("\n")
    if NEUTRAL_K_CHARGE_LINE not in gaussian:
        raise Fault("%s: Open Babel's Gaussian input has no charge line %r" % (
            where, NEUTRAL_K_CHARGE_LINE))


def obabel(path, *options):
    return subprocess.run(["obabel", path] + list(options), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=True).stdout.decode()


# Per package: its guide and manual page (text already in the zip), relative to the root, and
# what it must not name, as it is another package's.
DOCUMENTS = {
    "deb": ("usr/share/doc/qbv/README", "usr/share/man/man1/qbv.1.gz",
            r"~/qbv-|\.exe|C:\\|share/doc/qbv/LICENSE|tarball"),
    "tarball": ("share/doc/qbv/README", "share/man/man1/qbv.1",
                r"/usr/share|\.exe|C:\\|changelog\.gz|copyright"),
    "source": ("share/doc/qbv/README", "share/man/man1/qbv.1",
               r"/usr/share|~/qbv-|\.exe|C:\\|changelog\.gz|copyright|tarball|unpack"),
    "zip": ("README.txt", "qbv.txt",
            r"/usr/|~/|\.sh\b|printf|Ctrl-D|128|\$ |\[ -f|/dev/null|stays a link|SIG[A-Z]"
            r"|\.msi|msiexec|Start-menu entry|LOCALAPPDATA"),
    "msi": ("README.txt", "qbv.txt",
            r"/usr/|~/|\.sh\b|printf|Ctrl-D|128|\$ |\[ -f|/dev/null|stays a link|SIG[A-Z]"
            r"|C:\\Tools|C:\\Users\\me|\bzip\b|unzip|Double-click"),
}
WINDOWS_KINDS = ("zip", "msi")


def check_names(kind, root, document, text, foreign):
    found = re.search(foreign, text)
    if found:
        raise Fault("%s names %r, which is not of this package" % (document, found.group()))
    if kind == "source":
        # Every path under the prefix that the source install's documents name is one that the
        # install made.
        named = {name.rstrip(".") for name in
                 re.findall(re.escape(root) + r"(?:/[\w.+-]+)+", text)}
        if not named:
            raise Fault("%s names no installed file" % document)
        for name in sorted(named):
            if not os.path.exists(name):
                raise Fault("%s names %s, which the install did not make" % (document, name))


def check_claims(args):
    """What the documents say of 001.xyz under a redirection, and of a read-only 001.xyz (which
    root replaces), on the package's own program."""
    folder = tempfile.mkdtemp(dir=args.work, prefix="claims.")
    qbv = package_program(args)
    model = os.path.join(folder, "001.xyz")

    def run(stdout):
        return subprocess.run(qbv, cwd=folder, input=ANSWERS, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=DEADLINE, check=False)
    if run(subprocess.DEVNULL).returncode != 0:
        raise Fault("claims: the program did not make a model")
    with open(model, "wb") as redirected:
        status = run(redirected).returncode
    if status != 1 or os.path.getsize(model) != 0:
        raise Fault("claims: 'qbv > 001.xyz' exited %d and left %d bytes, not 1 and an empty "
                    "file" % (status, os.path.getsize(model)))
    os.chmod(model, 0o444)
    result = run(subprocess.DEVNULL)
    replaced = os.path.getsize(model) > 0
    as_root = os.geteuid() == 0 and args.kind not in WINDOWS_KINDS
    if (result.returncode == 0) != as_root or replaced != as_root or \
            os.stat(model).st_mode & 0o777 != 0o444:
        raise Fault("claims: a read-only 001.xyz %s (status %d, %s) %s" % (
            "replaced" if replaced else "kept", result.returncode, oct(os.stat(model).st_mode),
            "as root" if as_root else "as a user or on Windows"))
    print("%s: 'qbv > 001.xyz' empties the model and is refused; a read-only 001.xyz is %s" % (
        args.kind, "replaced by root and stays read-only" if as_root else "refused"))


def quoted_messages(page):
    """The lines that the manual page's DIAGNOSTICS quote, each rejoined from the lines it is
    wrapped to: a line indented deeper than the one before continues it."""
    section = re.search(r"^DIAGNOSTICS\n(.*?)^\S", page, re.S | re.M)
    if not section:
        raise Fault("the manual page has no DIAGNOSTICS")
    messages, indent = [], None
    for line in section.group(1).split("\n"):
        depth = len(line) - len(line.lstrip())
        if line.strip().startswith("qbv: "):
            messages.append(line.strip())
            indent = depth
        elif indent is not None and line.strip() and depth > indent:
            messages[-1] += " " + line.strip()
        else:
            indent = None
    return messages


# Answers that make the program refuse or note, whose every line on standard error the manual
# page must quote as it is.
PROVOKED = [
    b"0\n",
    b"6\n",
    b"6 y Sodium\n",
    b"6 Yes\n",
    b"18-crown-6\n",
    b"6 y K+\n",
    "\ufeff6 y K\n".encode("utf-16-le"),
]


# Answers typed at a terminal, a line at a time, each after the program has asked for it; "\x04"
# is Ctrl-D, the end of the input. Every line they make the program say, which a pipe never does,
# the manual page of a Linux package must quote too.
TYPED = [
    [b"6 y K+\n", b"\x04"],
    [b"6 y na\n", b"\x04"],
    [b"\n", b"6\n", b"\x04"],
    [b"\x04"],
    [b"6 y K\n"],
]


def said_at_a_terminal(qbv, folder, lines):
    """What the program writes to a pseudo-terminal it reads the lines from, each typed once the
    program has shown something since the last; its "qbv: " lines."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen(qbv, cwd=folder, stdin=terminal, stdout=terminal,
                               stderr=terminal, close_fds=True)
    os.close(terminal)
    seen = b""
    pending = list(lines)
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        ready, _, _ = select.select([controller], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(controller, 65536)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
            if pending and seen.endswith(b":"):
                os.write(controller, pending.pop(0))
    os.close(controller)
    process.wait(timeout=DEADLINE)
    text = seen.decode("utf-8", "replace").replace("\r\n", "\n")
    return [line for line in text.split("\n") if line.startswith("qbv: ")]


def check_messages(args, where, page):
    quoted = set(quoted_messages(page))
    folder = tempfile.mkdtemp(dir=args.work, prefix="messages.")
    qbv = package_program(args)
    for answers in PROVOKED:
        result = subprocess.run(qbv, cwd=folder, input=answers, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=DEADLINE, check=False)
        said = result.stderr.decode("utf-8", "replace").replace("\r\n", "\n").split("\n")
        for line in said:
            if line.startswith("qbv: ") and line not in quoted:
                raise Fault("%s: DIAGNOSTICS does not quote %r, which the program says for %r"
                            % (where, line, answers))
    typed = 0
    if args.kind not in WINDOWS_KINDS:
        for lines in TYPED:
            for line in said_at_a_terminal(qbv, folder, lines):
                if line not in quoted:
                    raise Fault("%s: DIAGNOSTICS does not quote %r, which the program says at a "
                                "terminal for %r" % (where, line, lines))
            typed += 1
    print("%s: DIAGNOSTICS quotes the program's own lines for %d answers piped and %d typed, "
          "wrapped lines rejoined" % (where, len(PROVOKED), typed))


def check(args):
    guide_name, page_name, foreign = DOCUMENTS[args.kind]
    guide_path = os.path.join(args.root, guide_name)
    page_path = os.path.join(args.root, page_name)
    guide = read_text(guide_path)
    check_names(args.kind, args.root, guide_name, guide, foreign)
    check_width(guide_name, guide, TEXT_WIDTH)
    runner = Runner(args, "guide")
    commands = guide_commands(guide)
    runner.run_all(guide_name, commands)
    rdkit = ""
    if args.kind not in WINDOWS_KINDS:
        check_rdkit_route(guide_name, guide, runner)
        rdkit = ", and RDKit, given Open Babel's SDF file, reads %s" % RDKIT_CROWN_WITH_K
    print("%s: every line fits %d columns; its %d commands ran as pasted and made a model.xyz "
          "that Open Babel reads as %s%s%s" % (guide_name, TEXT_WIDTH, len(commands),
                                               CROWN_WITH_K, rdkit, not_run(runner)))
    if args.kind in WINDOWS_KINDS:
        pages = [("as shipped", read_text(page_path), TEXT_WIDTH)]
    else:
        pages = [("at %d columns" % width, render(page_path, width), width) for width in WIDTHS]
    for how, page, width in pages:
        check_names(args.kind, args.root, page_name, page, foreign)
        check_width("%s %s" % (page_name, how), page, width)
        runner = Runner(args, "page%d" % width)
        commands = examples_commands(page, width)
        runner.run_all("%s %s" % (page_name, how), commands)
        if width == TEXT_WIDTH:
            check_messages(args, "%s %s" % (page_name, how), page)
        print("%s %s: every line fits; its %d EXAMPLES ran as pasted, and model.xyz reads as "
              "%s%s" % (page_name, how, len(commands), CROWN_WITH_K, not_run(runner)))
    check_claims(args)


def not_run(runner):
    said = ""
    if runner.not_run:
        said += " (not run, no PowerShell here: %s)" % "; ".join(
            " ".join(command.split()) for command in runner.not_run)
    if runner.installer:
        said += " (run by the installer's check, with the .msi: %s)" % "; ".join(
            " ".join(command.split()) for command in runner.installer)
    return said


def put_in_place(args):
    """Puts the package where its documents say it is, when it is not there already."""
    if args.kind == "tarball":
        home = os.path.dirname(args.root)
        if not os.path.basename(args.root).startswith("qbv-"):
            raise Fault("the tarball's folder %s is not the one it unpacks to" % args.root)
        return home
    if args.kind == "zip":
        tools = winepath("-u", "C:\\Tools")
        os.makedirs(tools, exist_ok=True)
        link = os.path.join(tools, os.path.basename(os.path.normpath(args.root)))
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(args.root, link)
        # The guide's own folder for the models, empty.
        models = winepath("-u", "C:\\Users\\me\\models")
        shutil.rmtree(models, ignore_errors=True)
        os.makedirs(models)
    return None


ARGS = None


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", required=True, choices=sorted(DOCUMENTS))
    parser.add_argument("--root")
    parser.add_argument("--work", required=True)
    parser.add_argument("--install-from")
    parser.add_argument("--python", default="/usr/bin/python3",
                        help="the Python of the documents' python3 commands, with RDKit")
    ARGS = parser.parse_args()
    if bool(ARGS.root) == bool(ARGS.install_from):
        parser.error("give either --root or --install-from")
    shutil.rmtree(ARGS.work, ignore_errors=True)
    os.makedirs(ARGS.work)
    if ARGS.install_from:
        # A prefix with a space in it, as a user may choose: every path the documents paste
        # must be quoted.
        ARGS.root = tempfile.mkdtemp(prefix="my qbv.")
    ARGS.root = os.path.abspath(ARGS.root)
    try:
        if ARGS.install_from:
            subprocess.run(["cmake", "--install", ARGS.install_from, "--prefix", ARGS.root],
                           stdout=subprocess.DEVNULL, check=True)
        put_in_place(ARGS)
        check(ARGS)
    except (Fault, subprocess.SubprocessError) as fault:
        print("%s package: %s" % (ARGS.kind, fault), file=sys.stderr)
        return 1
    finally:
        if ARGS.install_from:
            shutil.rmtree(ARGS.root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the documents a package carries for its users, unpacked in a folder:

    shipped_documents.py --kind zip|msi|deb|tarball --root FOLDER

each document is there, is plain text (no Markdown, no control characters) in the encoding and
line ends it claims (CR LF in the zip and the installer, LF elsewhere), uses no word of the other
system (a Unix word in a Windows package, a Windows word in a Linux one), and every file it names
is in the package.
Prints one line per document; exits 1 at the first fault."""

import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile

# Per package: each document, whether it is read as UTF-8 (else ASCII), and whether it is
# compressed. Paths are relative to the unpacked package's folder.
DOCUMENTS = {
    "zip": [
        ("README.txt", "ascii"),
        ("CHANGES.txt", "ascii"),
        ("LICENSE.txt", "ascii"),
        ("qbv.txt", "utf-8-sig"),
        ("standard-xyz.cmd", "ascii"),
    ],
    "deb": [
        ("usr/share/doc/qbv/README", "ascii"),
        ("usr/share/doc/qbv/copyright", "ascii"),
        ("usr/share/doc/qbv/changelog.gz", "ascii"),
        ("usr/share/doc/qbv/examples/standard-xyz.sh", "ascii"),
        ("usr/share/man/man1/qbv.1.gz", "ascii"),
    ],
    "tarball": [
        ("share/doc/qbv/README", "ascii"),
        ("share/doc/qbv/LICENSE", "ascii"),
        ("share/doc/qbv/CHANGES", "ascii"),
        ("share/doc/qbv/examples/standard-xyz.sh", "ascii"),
        ("share/man/man1/qbv.1", "ascii"),
    ],
}
# The installer holds what the zip does (its texts its own), as the .msi's files.
DOCUMENTS["msi"] = DOCUMENTS["zip"]
# Words of the other system, which a package's documents must not use: a Windows user has no
# root, FIFO, /usr or Ctrl-D, nor a chain of 40 symbolic links, the Linux kernel's limit; a Linux
# user has no Ctrl-Z, %LOCALAPPDATA% or .cmd script.
OTHER_SYSTEMS_WORDS = [
    (("zip", "msi"), r"\broot\b|\bFIFO\b|/usr\b|\bCtrl-D\b|\b40 symbolic links"),
    (("deb", "tarball"), r"\bCtrl-Z\b|%LOCALAPPDATA%|\.cmd\b"),
]
# Each package's list of what changed in this version, and the features it must name: each one
# a user meets in README's opening or in the page, found there by its first pattern and in the
# list by its second (white space taken as one space).
CHANGES = {
    "zip": "CHANGES.txt",
    "msi": "CHANGES.txt",
    "deb": "usr/share/doc/qbv/changelog.gz",
    "tarball": "share/doc/qbv/CHANGES",
}
FEATURES = [
    ("the page", "README.md", r"`dist/qbv\.html`, one file that works offline", r"qbv\.html"),
    ("the page's 3D view", "web/qbv.html.in", r'aria-roledescription="molecule viewer"',
     r"molecule drawn in 3D"),
    ("the page's files", "web/qbv.html.in", r"SDF \(with name and formula\)",
     r"the standard XYZ, MOL, SD and PDB files named after the molecule"),
    ("the page's copies", "web/qbv.html.in", r"Copy 001\.xyz",
     r"001\.xyz or the standard XYZ to copy"),
    ("the ion's fit", "web/qbv.html.in", r'id="fit"', r"whether the ion fits the ring's hole"),
    ("the page's readouts", "web/qbv.html.in", r'id="readout"', r"reads as its line of 001\.xyz"),
    ("the page's measurements", "web/qbv.html.in", r'id="measure"',
     r"three atoms picked give their distance or angle"),
    ("the page's styles", "web/qbv.html.in", r"Space-filling",
     r"ball and stick, sticks or space-filling"),
    ("the page's schemes", "web/qbv.html.in", r"prefers-color-scheme: dark",
     r"light or dark scheme"),
    ("the page offline", "web/qbv.html.in", r"it works offline", r"works offline"),
    ("the page's line ends", "web/qbv.html.in", r"CR LF, as on Windows",
     r"line ends of Linux or of Windows"),
    ("notes on likely slips", "README.md", r"one more `qbv: ` line on standard error",
     r"likely not what you meant"),
    ("a refusal asked again", "README.md", r"the same question is asked again",
     r"the same question asked again"),
    ("the second chance for slips", "README.md", r"A likely slip is asked again once",
     r"asked again once"),
    ("the waiting notes", "README.md", r"`qbv: waiting for the number of oxygens, such as 6`",
     r"qbv: waiting for the number of oxygens"),
    ("every spelling a second chance", "README.md",
     r"Every symbol that is no element's as IUPAC writes it is such a slip",
     r"K\+ or na too, is asked again once"),
    ("the question shown again", "README.md", r"and the question again below it",
     r"shows the question again"),
    ("the questions in sight", "README.md", r"each question is also shown on standard error",
     r"the questions are shown on the terminal too"),
    ("a deliberate end", "README.md",
     r"`qbv: the input ended while the metal question was asked: no model was built, and "
     r"'001\.xyz' is as it was`", r"qbv: the input ended while the metal question was asked"),
    ("the closing line", "README.md",
     r"`qbv: wrote 001\.xyz: 43 atoms, C12H24KO6, 18-crown-6 around K; K\+ fits the hole`",
     r"qbv: wrote 001\.xyz: 43 atoms"),
    ("answers files from Notepad", "README.md", r"UTF-16 input", r"UTF-16"),
]
SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# Words that send the user to what only qbv's sources hold, which no package carries.
SOURCES_ONLY = re.compile(r"\bdevelopers'|\bqbv's sources\b")
# Files of the package a document may name: by their ending, or as a path into the package.
NAMED_FILE = re.compile(
    r"(?:[\w~.-]*/)*[A-Za-z_][\w.-]*\.(?:txt|cmd|sh|exe|html|png|md|gz|1)\b"
    r"|(?:~/[\w.-]+/|/)?(?:bin|share|usr|examples|docs)/[\w./-]*[\w-]")
# Files that the documents' own commands make in the user's folder, not files of the package.
MADE_BY_COMMANDS = {"trace.txt"}
# What Markdown would look like in a text that claims to be plain.
MARKDOWN = re.compile(r"^#{1,6} |^```|`[^`\n]+`|\]\(|\*\*\w|^\|.*\|$|^[=-]{3,}$", re.M)


class Fault(Exception):
    pass


def text_of(path, encoding):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    try:
        text = data.decode(encoding)
    except UnicodeDecodeError as error:
        raise Fault("not %s text: %s" % (encoding, error))
    control = re.search(r"[^\t\r\n\x20-\x7e\u00a0-\uffff]", text)
    if control:
        raise Fault("holds the control character %r" % control.group())
    return data, text


def check_line_ends(data, crlf):
    if crlf:
        bare = data.replace(b"\r\n", b"").count(b"\n")
        stray = data.replace(b"\r\n", b"").count(b"\r")
        if bare or stray or not data.endswith(b"\r\n"):
            raise Fault("does not end every line with CR LF (%d bare LF, %d stray CR)" % (
                bare, stray))
    elif b"\r" in data or not data.endswith(b"\n"):
        raise Fault("does not end every line with LF alone")


def named_files(text):
    # A script's interpreter is the system's, not the package's.
    text = re.sub(r"\A#!.*", "", text)
    for match in NAMED_FILE.finditer(text):
        name = match.group().rstrip(".")
        # A manual page's cross-reference (obabel(1)) and URLs are not files.
        if "://" in text[max(0, match.start() - 8):match.start() + 3]:
            continue
        yield name


def in_package(root, name):
    folder = os.path.basename(os.path.normpath(root))
    if "/" not in name:
        return any(name in files for _, _, files in os.walk(root))
    if name.startswith("~/"):
        # A path into the unpacked package, through the folder it unpacks to.
        head, _, tail = name[2:].partition("/")
        if head != folder:
            return False
        name = tail
    return os.path.exists(os.path.join(root, name.lstrip("/")))


def check(kind, root):
    for document, encoding in DOCUMENTS[kind]:
        path = os.path.join(root, document)
        if not os.path.isfile(path):
            raise Fault("%s: not in the package" % document)
        try:
            data, text = text_of(path, encoding)
            check_line_ends(data, crlf=(kind in ("zip", "msi")))
            # Scripts and the manual page's source have syntax of their own.
            if not re.search(r"\.(1|1\.gz|sh|cmd)$", document):
                markdown = MARKDOWN.search(text)
                if markdown:
                    raise Fault("reads as Markdown: %r" % markdown.group())
            # Scripts are code, not words to their user.
            if not re.search(r"\.(sh|cmd)$", document):
                foreign = ["line %d: %r" % (number, line.strip())
                           for kinds, words in OTHER_SYSTEMS_WORDS if kind in kinds
                           for number, line in enumerate(text.splitlines(), 1)
                           if re.search(words, line)]
                if foreign:
                    raise Fault("uses words of another system: %s" % "; ".join(foreign))
            sources_only = SOURCES_ONLY.search(one_line(text))
            if sources_only:
                raise Fault("sends its reader to the sources (%r), which no package carries" %
                            sources_only.group())
            if re.search(r"\.1(\.gz)?$", document):
                # A manual page's source spells the hyphens of a name as \-.
                text = text.replace("\\-", "-")
            missing = sorted({name for name in named_files(text)
                              if name not in MADE_BY_COMMANDS and not in_package(root, name)})
            if missing:
                raise Fault("names files that are not in the package: %s" % ", ".join(missing))
        except Fault as fault:
            raise Fault("%s: %s" % (document, fault))
        print("%s: %s text, %s line ends, in its system's words, every file it names is in the "
              "package" % (document, "UTF-8" if encoding.startswith("utf") else "ASCII",
                           "CR LF" if kind in ("zip", "msi") else "LF"))


def one_line(text):
    return re.sub(r"\s+", " ", text)


def check_changes(kind, root):
    """The list of what changed names every feature of this version; the .deb's reads as a
    Debian changelog."""
    path = os.path.join(root, CHANGES[kind])
    _, text = text_of(path, "ascii")
    missing = []
    for feature, source, named, listed in FEATURES:
        with open(os.path.join(SOURCES, source), encoding="utf-8") as f:
            if not re.search(named, one_line(f.read())):
                raise Fault("%s no longer names %s (%r): the table needs its new words" % (
                    source, feature, named))
        if not re.search(listed, one_line(text)):
            missing.append(feature)
    if missing:
        raise Fault("%s does not name: %s" % (CHANGES[kind], "; ".join(missing)))
    said = "names every feature of README's opening and the page (%d)" % len(FEATURES)
    if kind == "deb":
        with tempfile.NamedTemporaryFile() as plain:
            plain.write(gzip.decompress(open(path, "rb").read()))
            plain.flush()
            parsed = subprocess.run(["dpkg-parsechangelog", "-l", plain.name, "-S", "Version"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if parsed.returncode != 0 or parsed.stderr:
            raise Fault("%s: dpkg-parsechangelog says: %s" % (
                CHANGES[kind], parsed.stderr.decode()))
        said += ", and reads as the Debian changelog of version %s" % parsed.stdout.decode().strip()
    print("%s: %s" % (CHANGES[kind], said))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", required=True, choices=sorted(DOCUMENTS))
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    try:
        check(args.kind, args.root)
        check_changes(args.kind, args.root)
    except Fault as fault:
        print("%s package: %s" % (args.kind, fault), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

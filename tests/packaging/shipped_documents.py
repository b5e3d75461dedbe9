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
import sys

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", required=True, choices=sorted(DOCUMENTS))
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    try:
        check(args.kind, args.root)
    except Fault as fault:
        print("%s package: %s" % (args.kind, fault), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

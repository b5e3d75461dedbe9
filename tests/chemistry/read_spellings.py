#!/usr/bin/env python3
"""What chemistry programs read as the metal of qbv's model when its symbol is spelled otherwise
than its element's, as the notes on such a symbol say: the real qbv builds 18-crown-6 around
each spelling, the file is wrapped as standard XYZ, and Open Babel (obabel -ocan) and RDKit
(Chem.MolFromXYZFile, of the given Python) must read the metal as the table says. A symbol in
another case is read as its element by one of them at most, one with a charge glued to it by
neither.

    read_spellings.py --qbv EXE --obabel OBABEL --python PY --title TITLE --work DIR

Prints one line per spelling; exits 1 if any is read otherwise."""

import argparse
import os
import shutil
import subprocess
import sys

# Each spelling, then what Open Babel's canonical SMILES holds beside the ring ("*": an atom of no
# element) and the symbol of RDKit's first atom (None: RDKit reads no molecule from the file).
SPELLINGS = [
    ("K", "[K]", "K"),
    ("Na", "[Na]", "Na"),
    ("na", "[Na]", None),
    ("k", "[K]", None),
    ("NA", "*", "Na"),
    ("K+", "*", None),
    ("Na+", "*", None),
    ("Ca2", "*", None),
    ("Cl-", "*", None),
]
RDKIT_FIRST_ATOM = ("from rdkit import Chem, RDLogger; RDLogger.DisableLog('rdApp.*'); "
                    "m = Chem.MolFromXYZFile('model.xyz'); "
                    "print(m.GetAtomWithIdx(0).GetSymbol() if m else None)")


def metal_read_by_obabel(obabel, folder):
    smiles = subprocess.run([obabel, "model.xyz", "-ocan"], cwd=folder, check=True,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True).stdout.split()[0]
    parts = smiles.split(".")
    return next((part for part in parts if "O" not in part), None)


def main():
    parser = argparse.ArgumentParser()
    for name in ("qbv", "obabel", "python", "title", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    failures = 0
    for symbol, obabel_reads, rdkit_reads in SPELLINGS:
        folder = os.path.join(args.work, symbol.encode().hex())
        os.makedirs(folder)
        subprocess.run([os.path.abspath(args.qbv)], cwd=folder, input=b"6 y %s\n" % symbol.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(os.path.join(folder, "001.xyz"), "rb") as f:
            records = f.read()
        with open(os.path.join(folder, "model.xyz"), "wb") as f:
            f.write(b"%d\n%s\n" % (records.count(b"\n"), args.title.encode()) + records)
        by_obabel = metal_read_by_obabel(args.obabel, folder)
        by_rdkit = subprocess.run([args.python, "-c", RDKIT_FIRST_ATOM], cwd=folder, check=True,
                                  stdout=subprocess.PIPE, text=True).stdout.strip()
        by_rdkit = None if by_rdkit == "None" else by_rdkit
        read_as_expected = by_obabel == obabel_reads and by_rdkit == rdkit_reads
        failures += 0 if read_as_expected else 1
        print("%s: Open Babel reads %s, RDKit %s%s" % (
            symbol, by_obabel, by_rdkit or "nothing",
            "" if read_as_expected else "; expected %s and %s" % (obabel_reads, rdkit_reads)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Reads each MOL file of the page with Open Babel and with RDKit, and compares the canonical
SMILES of the molecule with those of the crown ether of its count written by hand: (OCC)n in a
ring, and the metal apart as the listing writes it in SMILES (its element with the charge of its
spelling, or * for an atom of no element), unless the listing says RDKit refuses the file, as it
refuses an ion no element has."""
import subprocess
import sys

from rdkit import Chem, RDLogger


def expected_smiles(count, metal):
    ring = 'O1' + 'CCO' * (count - 1) + 'CC1'
    return ring + '.' + metal if metal else ring


def obabel_canonical(arguments):
    out = subprocess.run(['obabel'] + arguments + ['-ocan'], check=True,
                         capture_output=True, text=True).stdout
    return out.split()[0]


def main():
    RDLogger.DisableLog('rdApp.*')
    failures = 0
    with open(sys.argv[1], encoding='utf-8') as listing:
        cases = [line.rstrip('\n').split('\t') for line in listing if line.strip()]
    for path, count, symbol, metal, rdkit_reads in cases:
        smiles = expected_smiles(int(count), metal)
        got = Chem.MolFromMolFile(path, removeHs=False)
        rdkit_got = Chem.MolToSmiles(Chem.RemoveHs(got)) if got is not None else None
        if rdkit_reads == 'yes':
            rdkit_ok = rdkit_got == Chem.MolToSmiles(Chem.MolFromSmiles(smiles))
        else:
            rdkit_ok = rdkit_got is None
        babel_got = obabel_canonical(['-imol', path])
        babel_want = obabel_canonical(['-:' + smiles])
        babel_ok = babel_got == babel_want
        print(f'{count} {symbol or "-"} ({metal or "no metal"}): RDKit {rdkit_got or "refuses it"} '
              f'{"ok" if rdkit_ok else "WRONG"}, '
              f'Open Babel {babel_got} {"ok" if babel_ok else "WRONG, not " + babel_want}')
        failures += (not rdkit_ok) + (not babel_ok)
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Reads each MOL, SD and PDB file of the page with Open Babel and with RDKit, checks that the
metal each toolkit reads from the MOL file, apart from the ring, is the ion the listing gives (its
SMILES, or none without a metal), and compares the canonical SMILES of the molecule each toolkit
reads from the SD and PDB files with those it reads from the MOL file of the same model; for a
ring of more than CANONICAL_ATOMS atoms, whose canonical numbering takes the toolkits minutes, the
SMILES in the files' own atom order, which every file of a model shares.
RDKit reads a PDB file by its CONECT records alone (proximityBonding=False): by default it also
bonds any two atoms close enough, and so bonds the metal to the oxygens of a small ring, which
the model does not. Open Babel takes about a minute to read a ring of 3000 oxygens, so its reads
run JOBS at a time. Prints what each toolkit read from each file."""
import concurrent.futures
import os
import subprocess
import sys

from rdkit import Chem, RDLogger

# Most atoms of a model whose SMILES are compared canonical. [atoms]
CANONICAL_ATOMS = 2000
# Open Babel's reads at a time: QBV_JOBS, as the machine is shared.
JOBS = int(os.environ.get('QBV_JOBS', '4'))


def rdkit_smiles(path, canonical):
    if path.endswith('.sdf'):
        mol = next(iter(Chem.SDMolSupplier(path, removeHs=False)))
    elif path.endswith('.pdb'):
        mol = Chem.MolFromPDBFile(path, removeHs=False, proximityBonding=False)
    else:
        mol = Chem.MolFromMolFile(path, removeHs=False)
    if mol is None:
        return None
    return Chem.MolToSmiles(Chem.RemoveHs(mol), canonical=canonical)


def obabel_smiles(path, canonical):
    out = subprocess.run(['obabel', path, '-ocan' if canonical else '-osmi'], check=True,
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def main():
    RDLogger.DisableLog('rdApp.*')
    with open(sys.argv[1], encoding='utf-8') as listing:
        cases = [line.rstrip('\n').split('\t') for line in listing if line.strip()]
    reads = [(path, int(atoms) <= CANONICAL_ATOMS)
             for _, atoms, _, *paths in cases for path in paths]
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        babel = dict(zip(reads, pool.map(lambda read: obabel_smiles(*read), reads)))
    failures = 0
    for what, atoms, ion, mol, *others in cases:
        canonical = int(atoms) <= CANONICAL_ATOMS
        for name, read in (('RDKit', lambda p: rdkit_smiles(p, canonical)),
                           ('Open Babel', lambda p: babel[(p, canonical)])):
            want = read(mol)
            # Everything but the ring, the longest part: the metal, if any.
            apart = sorted(want.split('.'), key=len)[:-1] if want else None
            as_listed = apart == ([ion] if ion else [])
            shown = 'nothing' if apart is None else '.'.join(apart) or 'none'
            print(f'{what}: {name} reads the metal of the MOL file as {shown}'
                  f'{"" if as_listed else ", NOT " + (ion or "none")}', flush=True)
            failures += 0 if as_listed else 1
            for other in others:
                got = read(other)
                same = got is not None and got == want
                shown = got if got is None or len(got) < 80 else got[:60] + '...'
                print(f'{what}: {name} reads {other.rsplit(".", 1)[1].upper()} as {shown} '
                      f'{"as" if same else "NOT as"} the MOL file'
                      f'{"" if canonical else " (SMILES in the files order)"}', flush=True)
                failures += 0 if same else 1
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()

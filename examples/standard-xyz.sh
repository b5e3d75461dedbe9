#!/bin/sh
# Makes model.xyz, a standard XYZ file (the atom count, a title line, then the atoms), from the
# 001.xyz that qbv wrote in the current folder, for viewers that want that header.
set -eu
if [ ! -f 001.xyz ]; then
    echo "standard-xyz: there is no 001.xyz in this folder; run qbv here first" >&2
    exit 1
fi
# Written beside model.xyz and renamed over it when whole, so a failed run leaves no half file.
partial=model.xyz.partial
trap 'rm -f "$partial"' EXIT
atoms=$(wc -l < 001.xyz)
atoms=${atoms##* }
{ echo "$atoms"; echo "crown ether from qbv"; cat 001.xyz; } > "$partial"
mv -f "$partial" model.xyz
echo "standard-xyz: wrote model.xyz, $atoms atoms"

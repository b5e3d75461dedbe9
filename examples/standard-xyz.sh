#!/bin/sh
# Makes model.xyz, a standard XYZ file (the atom count, a title line, then the atoms), from the
# 001.xyz that qbv wrote in the current folder, for viewers that want that header.
set -u
LC_ALL=C
export LC_ALL
refuse() {
    echo "standard-xyz: $1" >&2
    exit 1
}
[ -f 001.xyz ] || refuse "there is no 001.xyz in this folder; run qbv here first"
# A folder of that name would take the file in instead of being replaced by it.
[ -d model.xyz ] && refuse "model.xyz is a folder; move it away first"
[ -s 001.xyz ] || refuse "001.xyz holds no atoms; run qbv here again"
# Each line is one atom as qbv writes it: the symbol, then three numbers each after a space and
# a tab, then a space. awk counts every line, whatever it starts with; the lines' bytes must be
# the whole file's, so that a last line cut short of its line end shows.
counted=$(awk '
    /^[!-~]+ \t-?[0-9]+\.[0-9]+ \t-?[0-9]+\.[0-9]+ \t-?[0-9]+\.[0-9]+ $/ {
        atoms++; bytes += length($0) + 1; next
    }
    { bad = 1; exit }
    END { if (!bad) print atoms + 0, bytes + 0 }' 001.xyz 2>/dev/null) \
    || refuse "cannot read 001.xyz"
size=$(wc -c <001.xyz)
atoms=${counted% *}
[ -n "$counted" ] && [ "${counted#* }" -eq "$size" ] \
    || refuse "001.xyz is not a model as qbv writes it; run qbv here again"
# Written under a name of the script's own beside model.xyz, made by mktemp where nothing was,
# and renamed over it when whole, so that a failed run leaves no half file and the earlier
# model.xyz as it was. mktemp gives its file to its owner alone: model.xyz gets the modes a new
# file gets here.
cannot_write="cannot write model.xyz; the earlier one, if any, is as it was"
partial=$(mktemp model.xyz.XXXXXXXX 2>/dev/null) || refuse "$cannot_write"
trap 'rm -f "$partial"' EXIT
trap 'exit 1' HUP INT TERM
{ echo "$atoms" && echo "crown ether from qbv" && cat 001.xyz; } >"$partial" 2>/dev/null \
    && chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$partial" 2>/dev/null \
    && [ ! -d model.xyz ] && mv -f "$partial" model.xyz 2>/dev/null \
    || refuse "$cannot_write"
trap - EXIT
echo "standard-xyz: wrote model.xyz, $atoms atoms"

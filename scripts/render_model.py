"""Ball-and-stick picture of a qbv coordinate file (001.xyz: symbol, x, y, z per line, no header).

Atoms are shaded spheres coloured by element, bonds are drawn between atoms closer than the sum
of their covalent radii plus a tolerance (the metal takes part only in contacts it would bond),
and the ring is tilted toward the viewer so that the hydrogens above and below it both show.

    /usr/bin/python3 scripts/render_model.py 001.xyz picture.png
"""
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Circle  # noqa: E402

# CPK-like colours and drawing radii (Å) of the elements in a crown-ether model.
COLOURS = {"C": "#505050", "H": "#f2f2f2", "O": "#e0301e", "K": "#8f40d4", "Na": "#ab5cf2"}
RADII = {"C": 0.38, "H": 0.24, "O": 0.40, "K": 0.75, "Na": 0.65}
# Covalent radii (Å) for deciding which atoms are bonded; the metal is left unbonded.
COVALENT = {"C": 0.76, "H": 0.31, "O": 0.66}
BOND_TOLERANCE = 0.25  # Å
SPIN_DEG = 15.0  # turn of the ring about its axis, so that no two bridges hide each other
TILT_DEG = 40.0  # then a rotation of the ring plane about x, toward the viewer


def read_atoms(path):
    atoms = []
    with open(path, encoding="ascii") as f:
        for line in f:
            symbol, x, y, z = line.split()
            atoms.append((symbol, float(x), float(y), float(z)))
    return atoms


def tilted(x, y, z):
    """Screen x, screen y and depth toward the viewer after the spin and the tilt."""
    s = math.radians(SPIN_DEG)
    x, y = x * math.cos(s) - y * math.sin(s), x * math.sin(s) + y * math.cos(s)
    t = math.radians(TILT_DEG)
    return x, y * math.cos(t) - z * math.sin(t), y * math.sin(t) + z * math.cos(t)


def main(source, target):
    atoms = read_atoms(source)
    placed = [(s,) + tilted(x, y, z) for s, x, y, z in atoms]
    bonds = []
    for i, (si, xi, yi, zi) in enumerate(atoms):
        for j in range(i + 1, len(atoms)):
            sj, xj, yj, zj = atoms[j]
            if si not in COVALENT or sj not in COVALENT:
                continue
            d = math.dist((xi, yi, zi), (xj, yj, zj))
            if d < COVALENT[si] + COVALENT[sj] + BOND_TOLERANCE:
                bonds.append((i, j))

    fig, ax = plt.subplots(figsize=(6, 5), dpi=120)
    ax.set_aspect("equal")
    ax.axis("off")
    # Painter's order: bonds and atoms from the back to the front.
    items = [((placed[i][3] + placed[j][3]) / 2 - 0.01, "bond", (i, j)) for i, j in bonds]
    items += [(p[3], "atom", k) for k, p in enumerate(placed)]
    for _, kind, what in sorted(items, key=lambda item: item[0]):
        if kind == "bond":
            i, j = what
            ax.plot([placed[i][1], placed[j][1]], [placed[i][2], placed[j][2]],
                    color="#8a8a8a", linewidth=4.0, solid_capstyle="round", zorder=1)
            continue
        symbol, sx, sy, _ = placed[what]
        r = RADII.get(symbol, 0.6)
        colour = COLOURS.get(symbol, "#40a040")
        ax.add_patch(Circle((sx, sy), r, facecolor=colour, edgecolor="#202020", linewidth=0.8))
        # A highlight up and to the left shades the ball.
        ax.add_patch(Circle((sx - 0.3 * r, sy + 0.3 * r), 0.35 * r, facecolor="white",
                            alpha=0.45, edgecolor="none"))
    xs = [p[1] for p in placed]
    ys = [p[2] for p in placed]
    ax.set_xlim(min(xs) - 1.0, max(xs) + 1.0)
    ax.set_ylim(min(ys) - 1.0, max(ys) + 1.0)
    metal = next((s for s, *_ in atoms if s not in COVALENT), None)
    oxygens = sum(1 for s, *_ in atoms if s == "O")
    title = f"{3 * oxygens}-crown-{oxygens}" + (f" with {metal}$^+$" if metal else "")
    ax.set_title(title + ", as qbv builds it", fontsize=11)
    fig.savefig(target, bbox_inches="tight", facecolor="white")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: render_model.py 001.xyz picture.png")
    main(sys.argv[1], sys.argv[2])

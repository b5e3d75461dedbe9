// What every bridge of the model has, whatever its place and orientation: bond lengths and angles
// measured as an independent eye would, from the atoms' positions alone.
#pragma once

#include "geometry/constants.hpp"

namespace qbv::test {

// How closely measured lengths and angles must agree: to rounding for computed points, to the
// printed digits for points read back from a file.
struct Tolerance {
    double length;  // [Å]
    double angle;   // [degrees]
};
constexpr Tolerance kComputed{1e-9, 1e-7};
constexpr Tolerance kPrinted{4e-6, 2e-3};

// A bridge's atoms: its oxygens P (previous) and Q (current), the carbon Cm bonded to P and Cn
// bonded to Q, and the hydrogens H1, H2 on Cm and H3, H4 on Cn.
struct Bridge {
    Point3 P, Q, Cm, Cn;
    Point3 H[4];
};

// Both C–O bonds CO_BOND long at 60° to the O–O line, C–C 1.3 Å, both carbons in the ring
// plane.
void expect_sound_carbons(const Point3& P, const Point3& Q, const Point3& Cm, const Point3& Cn,
                          Tolerance tolerance);

// The carbons as above, the oxygens OO_DIST apart, every C–H bond CH_BOND long, the H–C–H
// angle hch_deg on each carbon, and the two hydrogens of a carbon mirror images across the ring
// plane to within the last printed digit, the first above it.
void expect_sound_bridge(const Bridge& b, double hch_deg, Tolerance tolerance);

}  // namespace qbv::test

// What every bridge has, whatever its place, its orientation and the lengths and angles it was
// built with: bond lengths and angles measured as an independent eye would, from the atoms'
// positions alone.
#pragma once

#include "geometry/point.hpp"
#include "support/shapes.hpp"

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

// Both C–O bonds s.co_bond long, each at s.bridge_angle to the O–O line; both carbons in the ring
// plane, to the left of the way from Q to P (outside a ring whose oxygens run counter-clockwise),
// so that C–C runs parallel to PQ, shorter than it by the two bonds' shares along it.
void expect_sound_carbons(const Point3& P, const Point3& Q, const Point3& Cm, const Point3& Cn,
                          const Shape& s, Tolerance tolerance);

// The two hydrogens of one carbon: each s.ch_bond from it, H–C–H s.spread, the first tilted
// s.tilt from +z and the second s.tilt + s.spread, both in the vertical half-plane through the z
// axis and the carbon, on the far side of the carbon from the axis.
void expect_sound_hydrogens(const Point3& carbon, const Point3& first, const Point3& second,
                            const Shape& s, Tolerance tolerance);

// The oxygens s.oo_dist apart, the carbons and each carbon's hydrogens as above.
void expect_sound_bridge(const Bridge& b, const Shape& s, Tolerance tolerance);

// The two hydrogens of each carbon mirror images across the ring plane to within the last
// printed digit, the first above it: the model's angle pairs are symmetric about the plane, the
// loop pair to a hair.
void expect_mirrored_hydrogens(const Bridge& b);

}  // namespace qbv::test

#include "geometry/bridge.hpp"

#include <cmath>

namespace qbv {

namespace {

// Carbon offsets in the bridge frame, whose x axis points from Q to P and whose y axis is 90°
// counter-clockwise from it. Cn leans from Q towards P, Cm from P towards Q: the x of Cm's
// offset is the negated product, so the two mirror each other exactly.
const double kOffsetAlong = std::cos(BRIDGE_ANGLE) * CO_BOND;   // [Å]
const double kOffsetAcross = std::sin(BRIDGE_ANGLE) * CO_BOND;  // [Å]

// Offset (dx, dy) of the bridge frame turned by phi into ring coordinates and moved to anchor.
Point3 place(double cos_phi, double sin_phi, double dx, double dy, const Point3& anchor) {
    const double rx = cos_phi * dx - sin_phi * dy;
    const double ry = cos_phi * dy + sin_phi * dx;
    return {rx + anchor.x, ry + anchor.y, 0.0};
}

}  // namespace

double bridge_direction(const Point3& P, const Point3& Q) {
    if (P.x > Q.x) {
        return std::atan((P.y - Q.y) / (P.x - Q.x));
    }
    if (P.x < Q.x) {
        return std::atan((P.y - Q.y) / (P.x - Q.x)) + PI;
    }
    // P straight above or below Q: the frame points at P, up or down.
    return P.y >= Q.y ? HALF_PI : -HALF_PI;
}

BridgeCarbons bridge_carbons(const Point3& P, const Point3& Q) {
    const double phi = bridge_direction(P, Q);
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    BridgeCarbons carbons{};
    carbons.Cn = place(cos_phi, sin_phi, kOffsetAlong, kOffsetAcross, Q);
    carbons.Cm = place(cos_phi, sin_phi, -kOffsetAlong, kOffsetAcross, P);
    return carbons;
}

}  // namespace qbv

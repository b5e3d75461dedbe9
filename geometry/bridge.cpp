#include "geometry/bridge.hpp"

#include <cmath>

#include "geometry/direction.hpp"

namespace qbv {

namespace {

// Carbon offsets in the bridge frame. Cn leans from Q towards P, Cm from P towards Q: the x of
// Cm's offset is the negated product, so the two mirror each other exactly.
const double kOffsetAlong = std::cos(BRIDGE_ANGLE) * CO_BOND;   // [Å]
const double kOffsetAcross = std::sin(BRIDGE_ANGLE) * CO_BOND;  // [Å]
const Point3 kCnOffset{kOffsetAlong, kOffsetAcross, 0.0};
const Point3 kCmOffset{-kOffsetAlong, kOffsetAcross, 0.0};

// An offset of the bridge frame turned into ring coordinates, the frame being turned by the
// angle whose cosine and sine are given.
Point3 rotate(const Point3& offset, double cos_phi, double sin_phi) {
    return {cos_phi * offset.x - sin_phi * offset.y, cos_phi * offset.y + sin_phi * offset.x, 0.0};
}

}  // namespace

BridgeCarbons bridge_carbons(const Point3& P, const Point3& Q) {
    const double phi = direction(P - Q);
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    BridgeCarbons carbons{};
    carbons.Cn = rotate(kCnOffset, cos_phi, sin_phi) + Q;
    carbons.Cm = rotate(kCmOffset, cos_phi, sin_phi) + P;
    return carbons;
}

}  // namespace qbv

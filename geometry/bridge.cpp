#include "geometry/bridge.hpp"

#include <cmath>

#include "geometry/direction.hpp"

namespace qbv {

namespace {

// An offset of the bridge frame turned into ring coordinates, the frame being turned by the
// angle whose cosine and sine are given.
Point3 rotate(const Point3& offset, double cos_phi, double sin_phi) {
    return {cos_phi * offset.x - sin_phi * offset.y, cos_phi * offset.y + sin_phi * offset.x, 0.0};
}

}  // namespace

CarbonOffsets carbon_offsets(double co_bond, double bridge_angle) {
    // The x of Cm's offset is the negated product, so the two mirror each other exactly.
    const double along = std::cos(bridge_angle) * co_bond;   // [Å]
    const double across = std::sin(bridge_angle) * co_bond;  // [Å]
    return {{-along, across, 0.0}, {along, across, 0.0}};
}

BridgeCarbons bridge_carbons(const Point3& P, const Point3& Q, const CarbonOffsets& offsets) {
    const double phi = direction(P - Q);
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    BridgeCarbons carbons{};
    carbons.Cn = rotate(offsets.Cn, cos_phi, sin_phi) + Q;
    carbons.Cm = rotate(offsets.Cm, cos_phi, sin_phi) + P;
    return carbons;
}

}  // namespace qbv

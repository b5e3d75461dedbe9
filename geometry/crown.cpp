#include "geometry/crown.hpp"

#include <cmath>

namespace qbv {

namespace {

// Each whole oxygen brings the bridge that follows it round the ring: two carbons, each with two
// hydrogens. [atoms]
constexpr std::size_t kAtomsPerOxygen = 7;

}  // namespace

std::size_t oxygen_count(const Crown& crown) {
    const double c = crown.count;
    return c >= 1.0 ? static_cast<std::size_t>(std::floor(c)) : 0;
}

std::size_t atom_count(const Crown& crown) {
    return kAtomsPerOxygen * oxygen_count(crown) + (crown.metal.empty() ? 0 : 1);
}

BridgeCarbons closing_carbons(const Ring& ring, double count, const CarbonOffsets& offsets) {
    const Point3 Q = ring.point(count + 1.0);
    const Point3 P = ring.point(count);
    return bridge_carbons(P, Q, offsets);
}

}  // namespace qbv

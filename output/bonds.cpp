#include "output/bonds.hpp"

#include <cmath>

namespace qbv {

namespace {

// Bonds of each bridge: C-O to each of its two oxygens, C-C, and four C-H. [bonds]
constexpr std::size_t kBondsPerBridge = 7;
// Atoms of each bridge: two carbons and four hydrogens. [atoms]
constexpr std::size_t kAtomsPerBridge = 6;

}  // namespace

std::size_t BondList::bond_count(const Crown& crown) {
    const double count = crown.count;
    const bool open = std::floor(count) != count;
    return kBondsPerBridge * oxygen_count(crown) - (open ? 1 : 0);
}

void BondList::oxygen(const Point3& /*position*/) {
    ++atoms_;
    if (first_oxygen_ == 0) {
        first_oxygen_ = atoms_;
    }
    previous_oxygen_ = last_oxygen_;
    last_oxygen_ = atoms_;
}

void BondList::bridge(const CrownBridge& bridge) {
    // The carbons in file order, then the hydrogens: H1 and H2 on Cm, H3 and H4 on Cn.
    const std::size_t first = atoms_ + 1;
    atoms_ += kAtomsPerBridge;
    const std::size_t Cm = bridge.closing ? first + 1 : first;
    const std::size_t Cn = bridge.closing ? first : first + 1;
    if (bridge.closing) {
        // From the ring point of the count, an oxygen only where the count is whole, round to
        // oxygen 1.
        bond(first_oxygen_, Cn);
        bond(Cn, Cm);
        if (!bridge.ring_open) {
            bond(last_oxygen_, Cm);
        }
    } else {
        // From the oxygen before the last to the last.
        bond(previous_oxygen_, Cm);
        bond(Cm, Cn);
        bond(Cn, last_oxygen_);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        bond(k < 2 ? Cm : Cn, first + 2 + k);
    }
}

}  // namespace qbv

// The crown ether as a whole: the oxygen count and the central metal, how many atoms they make,
// and every atom in the order the coordinate file lists them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "geometry/bridge.hpp"
#include "geometry/constants.hpp"
#include "geometry/hydrogens.hpp"
#include "geometry/point.hpp"
#include "geometry/ring.hpp"

namespace qbv {

// Element symbols of the ring's own atoms.
constexpr std::string_view kOxygen = "O";
constexpr std::string_view kCarbon = "C";
constexpr std::string_view kHydrogen = "H";

// Largest oxygen count the model is built for: up to here neighbouring oxygens stay OO_DIST apart
// to within 1e-6 Å and the file stays near 300 MB; far beyond it the radius formula cancels
// badly. [oxygens]
constexpr float kMaxOxygens = 1000000.0F;

// The molecule as the user describes it. Meaningful for a finite count above 1, at most
// kMaxOxygens.
struct Crown {
    // Oxygens exactly as read, in single precision; a fractional count builds the ring of that
    // count's step, with only its whole oxygens. [oxygens]
    float count;
    // Element symbol of the ion at the centre; empty for none.
    std::string metal;
};

// Atoms of the model: seven for each whole oxygen (the oxygen and the bridge that follows it,
// two carbons and four hydrogens), one more with a metal. [atoms]
std::size_t atom_count(const Crown& crown);

// Carbons of the bridge that closes the ring of the count (widened from single precision): from
// the point of real index count to the point of index count + 1, the direction of oxygen 1 one
// turn later, placed by the offsets of every bridge.
BridgeCarbons closing_carbons(const Ring& ring, double count, const CarbonOffsets& offsets);

// Hands every atom of the crown to the visitor in file order, and each bridge, once its two
// carbons are out and before its hydrogens, with what the carbon trace shows of it:
//
//   visitor.atom(std::string_view symbol, const Point3& position)
//   visitor.bridge(const BridgeCarbons& carbons, const BridgeHydrogens& hydrogens)
//
// The order: the metal at the origin, if any; oxygen 1; then for each further oxygen i, oxygen i
// and the bridge between oxygens i - 1 and i (Cm, Cn, then H1 to H4); last the bridge that
// closes the ring, Cn first, then Cm, then H1 to H4. Every length and angle of the molecule is the
// model's: OO_DIST, CO_BOND and BRIDGE_ANGLE, CH_BOND, and the hydrogen angle pairs of the loop
// bridges and of the closing bridge.
template <typename Visitor>
void walk(const Crown& crown, Visitor&& visitor);

namespace detail {

// A whole bridge: its two carbons (Cm first in the loop, Cn first when closing the ring), the
// bridge itself for the trace, and its four hydrogens.
template <typename Visitor>
void walk_bridge(Visitor& visitor, const BridgeCarbons& carbons, const HydrogenArms& arms,
                 bool closing) {
    visitor.atom(kCarbon, closing ? carbons.Cn : carbons.Cm);
    visitor.atom(kCarbon, closing ? carbons.Cm : carbons.Cn);
    const BridgeHydrogens h = bridge_hydrogens(carbons, arms);
    visitor.bridge(carbons, h);
    for (const Point3& hydrogen : h.H) {
        visitor.atom(kHydrogen, hydrogen);
    }
}

}  // namespace detail

template <typename Visitor>
void walk(const Crown& crown, Visitor&& visitor) {
    if (!crown.metal.empty()) {
        visitor.atom(crown.metal, Point3{0.0, 0.0, 0.0});
    }
    const double c = crown.count;
    // Every pass of the ring loop would compute the same step and radius from the same count,
    // every loop bridge the same carbon offsets and hydrogen arms, and a bridge's previous oxygen
    // is the one placed in the pass before: all computed once.
    const Ring ring(c, OO_DIST);
    const CarbonOffsets offsets = carbon_offsets(CO_BOND, BRIDGE_ANGLE);
    const HydrogenArms loop_arms = hydrogen_arms(CH_BOND, H_TILT_LOOP, H_SPREAD_LOOP);
    Point3 previous{};
    for (int i = 1; static_cast<double>(i) <= c; ++i) {
        const Point3 oxygen = ring.point(static_cast<double>(i));
        visitor.atom(kOxygen, oxygen);
        if (i >= 2) {
            detail::walk_bridge(visitor, bridge_carbons(previous, oxygen, offsets), loop_arms,
                                false);
        }
        previous = oxygen;
    }
    detail::walk_bridge(visitor, closing_carbons(ring, c, offsets),
                        hydrogen_arms(CH_BOND, H_TILT_CLOSE, H_SPREAD_CLOSE), true);
}

}  // namespace qbv

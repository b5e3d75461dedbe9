// The crown ether as a whole: the oxygen count and the central metal, how many atoms they make,
// and every atom in the order the coordinate file lists them.
#pragma once

#include <cmath>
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

// Oxygens of the model: the ring loop's passes, i = 1, 2, ... while i is not above the count, its
// whole part. [oxygens]
std::size_t oxygen_count(const Crown& crown);

// Atoms of the model: seven for each whole oxygen (the oxygen and the bridge that follows it,
// two carbons and four hydrogens), one more with a metal. [atoms]
std::size_t atom_count(const Crown& crown);

// Carbons of the bridge that closes the ring of the count (widened from single precision): from
// the point of real index count to the point of index count + 1, the direction of oxygen 1 one
// turn later, placed by the offsets of every bridge.
BridgeCarbons closing_carbons(const Ring& ring, double count, const CarbonOffsets& offsets);

// A bridge as the walk builds it, whole: its carbons, its four hydrogens with the carbons'
// azimuths, and where it stands in the ring.
struct CrownBridge {
    BridgeCarbons carbons;      // Cm bonded to the oxygen before, Cn to the one after
    BridgeHydrogens hydrogens;  // omega and chi; H1 and H2 on Cm, H3 and H4 on Cn
    // The bridge after the loop, from the ring point of the count back to oxygen 1.
    bool closing;
    // The closing bridge of a count that is no whole number: its Cm stands at the ring point of
    // the count, where no oxygen is, and the ring stays open.
    bool ring_open;

    // The carbons in the order the file lists them: Cm then Cn, Cn first where the bridge closes
    // the ring.
    const Point3& first_carbon() const { return closing ? carbons.Cn : carbons.Cm; }
    const Point3& second_carbon() const { return closing ? carbons.Cm : carbons.Cn; }
};

// Hands the crown to the visitor as it is built, in file order:
//
//   visitor.metal(std::string_view symbol)      the metal at the origin, if any
//   visitor.oxygen(const Point3& position)      oxygen 1, then each further oxygen i, each
//   visitor.bridge(const CrownBridge& bridge)   followed by the bridge between oxygens i - 1
//                                               and i; last the bridge that closes the ring
//
// so that a record file lists, after the metal and oxygen 1, oxygen i and its bridge's Cm, Cn
// and H1 to H4, and last the closing bridge's Cn, Cm and H1 to H4. Every length and angle of the
// molecule is the model's: OO_DIST, CO_BOND and BRIDGE_ANGLE, CH_BOND, and the hydrogen angle
// pairs of the loop bridges and of the closing bridge.
template <typename Visitor>
void walk(const Crown& crown, Visitor&& visitor);

template <typename Visitor>
void walk(const Crown& crown, Visitor&& visitor) {
    if (!crown.metal.empty()) {
        visitor.metal(crown.metal);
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
        visitor.oxygen(oxygen);
        if (i >= 2) {
            const BridgeCarbons carbons = bridge_carbons(previous, oxygen, offsets);
            visitor.bridge(
                CrownBridge{carbons, bridge_hydrogens(carbons, loop_arms), false, false});
        }
        previous = oxygen;
    }
    const BridgeCarbons closing = closing_carbons(ring, c, offsets);
    visitor.bridge(CrownBridge{
        closing, bridge_hydrogens(closing, hydrogen_arms(CH_BOND, H_TILT_CLOSE, H_SPREAD_CLOSE)),
        true, std::floor(c) != c});
}

}  // namespace qbv

/*
 * Places a bridge's hydrogens in two stages: bond length and angles are first reduced to radial
 * and z lengths, which are then turned to each carbon's own azimuth and added to its position.
 */
#include "geometry/hydrogens.hpp"

#include <cmath>

#include "geometry/direction.hpp"

namespace qbv {

namespace {

// One hydrogen: the carbon plus its arm, radial along the azimuth beta (given by its cosine and
// sine) and z upward.
Point3 hydrogen(const Point3& carbon, double cos_beta, double sin_beta, double radial, double z) {
    return Point3{cos_beta * radial, sin_beta * radial, z} + carbon;
}

}  // namespace

HydrogenArms hydrogen_arms(double ch_bond, double tilt, double spread) {
    const double second_tilt = tilt + spread;
    // Tilts are measured from +z, so the sine gives the radial part and the cosine the height: 45°
    // + 90° = 135° puts the second hydrogen of a 1.1 Å bond about 0.78 Å below its carbon.
    return {std::sin(tilt) * ch_bond, std::cos(tilt) * ch_bond, std::sin(second_tilt) * ch_bond,
            std::cos(second_tilt) * ch_bond};
}

BridgeHydrogens bridge_hydrogens(const BridgeCarbons& carbons, const HydrogenArms& arms) {
    BridgeHydrogens h{};
    // Each carbon's position doubles as its vector from the origin, so the radial arms point
    // outward only while the ring is centred there.
    h.omega = direction(carbons.Cm);
    h.chi = direction(carbons.Cn);
    const double cos_omega = std::cos(h.omega);
    const double sin_omega = std::sin(h.omega);
    const double cos_chi = std::cos(h.chi);
    const double sin_chi = std::sin(h.chi);
    h.H[0] = hydrogen(carbons.Cm, cos_omega, sin_omega, arms.first_radial, arms.first_z);
    h.H[1] = hydrogen(carbons.Cm, cos_omega, sin_omega, arms.second_radial, arms.second_z);
    h.H[2] = hydrogen(carbons.Cn, cos_chi, sin_chi, arms.first_radial, arms.first_z);
    h.H[3] = hydrogen(carbons.Cn, cos_chi, sin_chi, arms.second_radial, arms.second_z);
    return h;
}

}  // namespace qbv

#include "geometry/hydrogens.hpp"

#include <cmath>

namespace qbv {

namespace {

// One hydrogen: its arm turned to the azimuth beta and added to the carbon.
Point3 hydrogen(const Point3& carbon, double cos_beta, double sin_beta, double radial, double z) {
    return {cos_beta * radial + carbon.x, sin_beta * radial + carbon.y, z + carbon.z};
}

}  // namespace

HydrogenArms hydrogen_arms(double tilt, double spread) {
    const double second_tilt = tilt + spread;
    return {std::sin(tilt) * CH_BOND, std::cos(tilt) * CH_BOND, std::sin(second_tilt) * CH_BOND,
            std::cos(second_tilt) * CH_BOND};
}

double azimuth(const Point3& carbon) {
    if (carbon.x > 0.0) {
        return std::atan(carbon.y / carbon.x);
    }
    if (carbon.x < 0.0) {
        return std::atan(carbon.y / carbon.x) + PI;
    }
    return carbon.y >= 0.0 ? HALF_PI : -HALF_PI;
}

BridgeHydrogens bridge_hydrogens(const BridgeCarbons& carbons, const HydrogenArms& arms) {
    BridgeHydrogens h{};
    h.omega = azimuth(carbons.Cm);
    h.chi = azimuth(carbons.Cn);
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

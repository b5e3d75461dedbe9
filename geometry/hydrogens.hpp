// The four hydrogens of a bridge: two on each carbon, in the vertical half-plane through the z
// axis and the carbon, on the far side of the carbon from the axis, one above the ring plane and
// one below it.
#pragma once

#include "geometry/bridge.hpp"
#include "geometry/point.hpp"

namespace qbv {

// The two C–H bonds of a carbon split into their part along the carbon's outward azimuth
// (radial) and their part along z; fixed by the bond and the hydrogen angle pair, so computed
// once a pair.
struct HydrogenArms {
    double first_radial;   // [Å]
    double first_z;        // [Å]
    double second_radial;  // [Å]
    double second_z;       // [Å]
};

// Arms of C–H bonds ch_bond long [Å] for the hydrogen angle pair: tilt [rad], the first
// hydrogen's tilt from +z, and spread [rad], the H–C–H angle, so that the second hydrogen is
// tilted by tilt + spread from +z.
HydrogenArms hydrogen_arms(double ch_bond, double tilt, double spread);

struct BridgeHydrogens {
    double omega;  // azimuth of Cm seen from the z axis [rad]
    double chi;    // azimuth of Cn seen from the z axis [rad]
    Point3 H[4];   // H1 and H2 on Cm, H3 and H4 on Cn
};

BridgeHydrogens bridge_hydrogens(const BridgeCarbons& carbons, const HydrogenArms& arms);

}  // namespace qbv

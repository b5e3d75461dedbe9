// The fixed numbers of the crown-ether model and the point type every atom is placed at.
#pragma once

namespace qbv {

// A position in space, in ångström. Ring atoms and carbons lie in the plane z = 0.
struct Point3 {
    double x;
    double y;
    double z;
};

// The model's value of pi, ten decimals; every angle below derives from it, so where an exact
// model gives zero the coordinates carry tiny residues of either sign. [rad]
constexpr double PI = 3.1415926535;
// Radians per degree, PI / 180. [rad/deg]
constexpr double DEG = 0.017453292519444445;
// PI / 2. [rad]
constexpr double HALF_PI = 1.57079632675;
// One full turn in degrees, divided by the count to give the ring's step. [deg]
constexpr double FULL_TURN_DEG = 360.0;

// Distance between neighbouring oxygens of the ring. [Å]
constexpr double OO_DIST = 2.8;
// C–O bond length, the same for both carbons of a bridge. [Å]
constexpr double CO_BOND = 1.5;
// C–H bond length. [Å]
constexpr double CH_BOND = 1.1;
// Angle at each oxygen between the O–O line and its C–O bond, PI / 3. [rad]
constexpr double BRIDGE_ANGLE = 1.0471975511666667;

// Tilt of a loop-bridge carbon's first hydrogen from +z: 34.9999992 degrees, just under 35. [rad]
constexpr double H_TILT_LOOP = 0.6108652242179216;
// H–C–H angle on a loop-bridge carbon, just under 110 degrees. [rad]
constexpr double H_SPREAD_LOOP = 1.9198621736482302;
// Tilt of a closing-bridge carbon's first hydrogen from +z, PI / 4. [rad]
constexpr double H_TILT_CLOSE = 0.785398163375;
// H–C–H angle on a closing-bridge carbon, PI / 2. [rad]
constexpr double H_SPREAD_CLOSE = 1.57079632675;

}  // namespace qbv

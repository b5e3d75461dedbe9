// The fixed numbers of the crown-ether model: its pi with the angle units derived from it, which
// the ring and the directions compute with, and the molecule's lengths and angles, which the walk
// of the crown hands to the geometry.
#pragma once

namespace qbv {

// The model's value of pi, ten decimals; every angle below derives from it, so where an exact
// model gives zero the coordinates carry tiny residues of either sign. [rad]
constexpr double PI = 3.1415926535;
// Radians per degree. [rad/deg]
constexpr double DEG = PI / 180.0;
// A quarter turn. [rad]
constexpr double HALF_PI = PI / 2.0;
// One full turn in degrees, divided by the count to give the ring's step. [deg]
constexpr double FULL_TURN_DEG = 360.0;

// Distance between neighbouring oxygens of the ring. [Å]
constexpr double OO_DIST = 2.8;
// C–O bond length, the same for both carbons of a bridge. [Å]
constexpr double CO_BOND = 1.5;
// C–H bond length. [Å]
constexpr double CH_BOND = 1.1;
// Angle at each oxygen between the O–O line and its C–O bond, 60 degrees. [rad]
constexpr double BRIDGE_ANGLE = PI / 3.0;

// Tilt of a loop-bridge carbon's first hydrogen from +z, just under 35 degrees. [rad]
constexpr double H_TILT_LOOP = 34.9999992 * DEG;
// H–C–H angle on a loop-bridge carbon, just under 110 degrees. Written as the double it is: the
// nearest expression, 109.9999998 * DEG, rounds one bit above it. [rad]
constexpr double H_SPREAD_LOOP = 1.9198621736482302;
// Tilt of a closing-bridge carbon's first hydrogen from +z, 45 degrees. [rad]
constexpr double H_TILT_CLOSE = PI / 4.0;
// H–C–H angle on a closing-bridge carbon, 90 degrees. [rad]
constexpr double H_SPREAD_CLOSE = PI / 2.0;

// The angle units to the last bit of the model's values; the molecule's lengths and angles are
// checked against the published ones where the tests write those out (tests/support/shapes.hpp).
// NOLINTBEGIN(readability-magic-numbers): the published doubles, written out to be compared
static_assert(DEG == 0.017453292519444445, "DEG");
static_assert(HALF_PI == 1.57079632675, "HALF_PI");
// NOLINTEND(readability-magic-numbers)

}  // namespace qbv

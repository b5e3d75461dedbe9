// The lengths and angles a test builds bridges with, and the geometry built from them: the
// model's own, the published examples', and another molecule's, which shows that the geometry
// places atoms by what it is given.
#pragma once

#include "geometry/bridge.hpp"
#include "geometry/constants.hpp"
#include "geometry/hydrogens.hpp"
#include "geometry/ring.hpp"

namespace qbv::test {

struct Shape {
    double oo_dist;       // between neighbouring oxygens [Å]
    double co_bond;       // [Å]
    double bridge_angle;  // at each oxygen, between the O–O line and its C–O bond [rad]
    double ch_bond;       // [Å]
    double tilt;          // of the first hydrogen of each carbon from +z [rad]
    double spread;        // H–C–H on each carbon [rad]
};

// Radians per degree with pi to the last bit of a double, to write and read angles in degrees.
// [rad/deg]
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The model's, as the walk hands them to the geometry: the loop bridges have one hydrogen angle
// pair, the bridge that closes the ring another.
constexpr Shape kModelLoop{OO_DIST, CO_BOND, BRIDGE_ANGLE, CH_BOND, H_TILT_LOOP, H_SPREAD_LOOP};
constexpr Shape kModelClosing{OO_DIST, CO_BOND,      BRIDGE_ANGLE,
                              CH_BOND, H_TILT_CLOSE, H_SPREAD_CLOSE};

// The inputs of the published examples, written out as published. A test of an example hands
// these to the geometry, so it checks the functions against numbers worked out without them,
// whatever the model's own constants are.
constexpr Shape kPublishedLoop{
    2.8, 1.5, 1.0471975511666667, 1.1, 0.6108652242179216, 1.9198621736482302};
constexpr Shape kPublishedClosing{2.8, 1.5, 1.0471975511666667, 1.1, 0.785398163375, 1.57079632675};

// The model's own lengths and angles are the published ones to the last bit, whichever way each
// is written in the model.
constexpr bool same_shape(const Shape& a, const Shape& b) {
    return a.oo_dist == b.oo_dist && a.co_bond == b.co_bond && a.bridge_angle == b.bridge_angle &&
           a.ch_bond == b.ch_bond && a.tilt == b.tilt && a.spread == b.spread;
}
static_assert(same_shape(kModelLoop, kPublishedLoop), "the loop bridges' lengths and angles");
static_assert(same_shape(kModelClosing, kPublishedClosing),
              "the closing bridge's lengths and angles");

// Lengths and angles unlike the model's in every one: a C–H bond of 1.09 Å, oxygens 3.0 Å apart,
// C–O bonds of 1.43 Å at 50° to the O–O line, hydrogens tilted 30° and 134.5° from +z.
constexpr Shape kOther{3.0, 1.43, 50.0 * kDegree, 1.09, 30.0 * kDegree, 104.5 * kDegree};

inline Ring ring_of(double count, const Shape& s) {
    return Ring(count, s.oo_dist);
}
inline CarbonOffsets offsets_of(const Shape& s) {
    return carbon_offsets(s.co_bond, s.bridge_angle);
}
inline HydrogenArms arms_of(const Shape& s) {
    return hydrogen_arms(s.ch_bond, s.tilt, s.spread);
}

}  // namespace qbv::test

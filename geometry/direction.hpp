// The direction of a vector in the ring plane, as the model takes it: the one-argument arc
// tangent, with the quadrant fixed by the sign of x alone.
#pragma once

#include "geometry/point.hpp"

namespace qbv {

// Angle of (v.x, v.y) from the +x axis, in [-HALF_PI, 3 HALF_PI). A vector along the y axis
// (x exactly 0) points the way it lies, HALF_PI or -HALF_PI; nothing depends on an earlier one.
// [rad]
double direction(const Point3& v);

}  // namespace qbv

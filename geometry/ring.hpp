// The oxygen ring: a regular polygon in the plane z = 0, centred on the origin, edge OO_DIST.
#pragma once

#include "geometry/constants.hpp"

namespace qbv {

// Angle between neighbouring oxygens seen from the centre, DEG × (360 / count). [rad]
double step_angle(double count);

// Circumradius of the polygon whose neighbouring vertices are OO_DIST apart at the given step. [Å]
// Meaningful for a step below a full turn; a count of 1 gives an infinite radius.
double ring_radius(double theta);

// The ring point at angle index × theta: oxygen i for a whole index, the ends of the closing
// bridge for the real indices count and count + 1.
Point3 ring_point(double index, double theta, double radius);

}  // namespace qbv

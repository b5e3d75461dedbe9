// What a chemist measures on a model: the distance of two atoms and the angle at the middle one
// of three.
#pragma once

#include "geometry/point.hpp"

namespace qbv {

// The distance of a and b. [Å]
double distance(const Point3& a, const Point3& b);

// The angle a-vertex-b, between the directions from vertex to a and to b, in [0, PI]; 0 where
// either atom stands on the vertex. [rad]
double angle_at(const Point3& a, const Point3& vertex, const Point3& b);

}  // namespace qbv

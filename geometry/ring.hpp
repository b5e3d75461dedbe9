// The oxygen ring: a regular polygon in the plane z = 0, centred on the origin.
#pragma once

#include "geometry/point.hpp"

namespace qbv {

// The ring of a count (widened from the single-precision count as read) whose neighbouring
// oxygens are oo_dist apart [Å]: its step and radius, computed once, and its points. Meaningful
// for a count above 1; a count of 1 gives an infinite radius.
struct Ring {
    Ring(double count, double oo_dist);

    // The ring point at angle k × step: oxygen i for a whole index, the ends of the closing
    // bridge for the real indices count and count + 1.
    Point3 point(double k) const;

    // Angle between neighbouring oxygens seen from the centre, DEG × (360 / count). [rad]
    double step;
    // Circumradius of the polygon whose neighbouring vertices are oo_dist apart. [Å]
    double radius;
};

}  // namespace qbv

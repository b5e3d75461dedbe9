// The oxygen ring: a regular polygon in the plane z = 0, centred on the origin, edge OO_DIST.
#pragma once

#include "geometry/constants.hpp"

namespace qbv {

// The ring of a count (widened from the single-precision count as read): its step and radius,
// computed once, and its points. Meaningful for a count above 1; a count of 1 gives an infinite
// radius.
struct Ring {
    explicit Ring(double count);

    // The ring point at angle k × step: oxygen i for a whole index, the ends of the closing
    // bridge for the real indices count and count + 1.
    Point3 point(double k) const;

    double
        step;  // angle between neighbouring oxygens seen from the centre, DEG × (360 / count) [rad]
    double radius;  // circumradius of the polygon whose neighbouring vertices are OO_DIST apart [Å]
};

}  // namespace qbv

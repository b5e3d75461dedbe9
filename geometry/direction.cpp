/*
 * Finds an azimuth by arc tangent, branching on x so that the division stays defined.
 */
#include "geometry/direction.hpp"

#include <cmath>

#include "geometry/constants.hpp"

namespace qbv {

double direction(const Point3& v) {
    if (v.x > 0.0) {
        return std::atan(v.y / v.x);
    }
    if (v.x < 0.0) {
        // (-1, -1) has the same quotient as (1, 1), so half a turn moves 45° to 225°.
        return std::atan(v.y / v.x) + PI;
    }
    return v.y >= 0.0 ? HALF_PI : -HALF_PI;
}

}  // namespace qbv

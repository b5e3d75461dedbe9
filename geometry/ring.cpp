#include "geometry/ring.hpp"

#include <cmath>

namespace qbv {

double step_angle(double count) {
    const double step_deg = FULL_TURN_DEG / count;
    return DEG * step_deg;
}

double ring_radius(double theta) {
    // Law of cosines for the isosceles triangle centre–oxygen–oxygen: edge² = R² (2 − 2 cos θ),
    // with 2 cos θ formed as a sum, as the model has always done it.
    const double c = std::cos(theta);
    return OO_DIST / std::sqrt(2.0 - (c + c));
}

Point3 ring_point(double index, double theta, double radius) {
    const double angle = index * theta;
    return {std::cos(angle) * radius, std::sin(angle) * radius, 0.0};
}

}  // namespace qbv

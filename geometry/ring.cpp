#include "geometry/ring.hpp"

#include <cmath>

namespace qbv {

namespace {

double step_angle(double count) {
    const double step_deg = FULL_TURN_DEG / count;
    return DEG * step_deg;
}

double ring_radius(double step) {
    // Law of cosines for the isosceles triangle centre–oxygen–oxygen: edge² = R² (2 − 2 cos θ),
    // with 2 cos θ formed as a sum, as the model has always done it.
    const double c = std::cos(step);
    return OO_DIST / std::sqrt(2.0 - (c + c));
}

}  // namespace

Ring::Ring(double count) : step(step_angle(count)), radius(ring_radius(step)) {}

Point3 Ring::point(double k) const {
    const double angle = k * step;
    return {std::cos(angle) * radius, std::sin(angle) * radius, 0.0};
}

}  // namespace qbv

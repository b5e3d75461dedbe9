#include "geometry/ring.hpp"

#include <cmath>

#include "geometry/constants.hpp"

namespace qbv {

namespace {

double step_angle(double count) {
    const double step_deg = FULL_TURN_DEG / count;
    return DEG * step_deg;
}

double ring_radius(double step, double oo_dist) {
    // Law of cosines for the isosceles triangle centre–oxygen–oxygen: edge² = R² (2 − 2 cos θ),
    // with 2 cos θ formed as the sum cos θ + cos θ.
    const double c = std::cos(step);
    return oo_dist / std::sqrt(2.0 - (c + c));
}

}  // namespace

Ring::Ring(double count, double oo_dist)
    : step(step_angle(count)), radius(ring_radius(step, oo_dist)) {}

Point3 Ring::point(double k) const {
    const double angle = k * step;
    return {std::cos(angle) * radius, std::sin(angle) * radius, 0.0};
}

}  // namespace qbv

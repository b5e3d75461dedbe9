#include "geometry/measure.hpp"

#include <algorithm>
#include <cmath>

namespace qbv {

namespace {

double dot(const Point3& u, const Point3& v) {
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

}  // namespace

double distance(const Point3& a, const Point3& b) {
    const Point3 d = a - b;
    return std::sqrt(dot(d, d));
}

double angle_at(const Point3& a, const Point3& vertex, const Point3& b) {
    const Point3 u = a - vertex;
    const Point3 v = b - vertex;
    const double lengths = std::sqrt(dot(u, u) * dot(v, v));
    if (lengths == 0.0) {
        return 0.0;
    }
    // Rounding may carry the cosine of a straight or a null angle just past 1.
    return std::acos(std::clamp(dot(u, v) / lengths, -1.0, 1.0));
}

}  // namespace qbv

// The point every atom is placed at, and the arithmetic the model's formulas do with points.
#pragma once

namespace qbv {

// A position or a displacement in space, in ångström. Ring atoms and carbons lie in the plane
// z = 0.
struct Point3 {
    double x;
    double y;
    double z;
};

// Component by component, one rounding each, as every formula of the model adds and subtracts.
constexpr Point3 operator+(const Point3& a, const Point3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Point3 operator-(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace qbv

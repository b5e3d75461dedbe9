// Distances and angles as a chemist measures them on a model: a 3-4-5 triangle, the right, the
// straight and the tetrahedral angle, and an atom on the vertex.
#include "geometry/measure.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qbv {
namespace {

TEST(Measure, GivesDistancesAndAngles) {
    EXPECT_DOUBLE_EQ(distance({0.0, 0.0, 0.0}, {3.0, 4.0, 0.0}), 5.0);
    EXPECT_DOUBLE_EQ(distance({1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}), 0.0);
    EXPECT_DOUBLE_EQ(distance({-1.0, 0.0, 2.0}, {1.0, 0.0, 0.0}), std::sqrt(8.0));
    const double right = std::acos(0.0);
    EXPECT_DOUBLE_EQ(angle_at({1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 5.0, 0.0}), right);
    EXPECT_DOUBLE_EQ(angle_at({2.0, 2.0, 2.0}, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}), 2.0 * right);
    EXPECT_DOUBLE_EQ(angle_at({1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, {2.0, 2.0, 2.0}), 0.0);
    // Two corners of a cube seen from its centre, the angle of a tetrahedral carbon: acos(-1/3).
    EXPECT_NEAR(angle_at({1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, {-1.0, -1.0, 1.0}),
                std::acos(-1.0 / 3.0), 1e-15);
    EXPECT_DOUBLE_EQ(angle_at({0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}), 0.0);
}

}  // namespace
}  // namespace qbv

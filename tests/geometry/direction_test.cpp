#include "geometry/direction.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/constants.hpp"

namespace qbv {
namespace {

// The direction by the two-argument arc tangent, turned into [-90°, 270°): an independent way to
// the same angle, good to the rounding of the model's PI. [rad]
double atan2_direction(const Point3& v) {
    const double pi = 3.14159265358979323846;
    const double angle = std::atan2(v.y, v.x);
    return angle < -pi / 2 ? angle + 2 * pi : angle;
}

TEST(Direction, EveryQuadrantAgreesWithTheTwoArgumentArcTangent) {
    const Point3 vectors[] = {{1.0, 0.5, 0.0},   {-1.0, 0.5, 0.0},   {-1.0, -0.5, 0.0},
                              {1.0, -0.5, 0.0},  {2.5, 0.0, 0.0},    {-2.5, 0.0, 0.0},
                              {1e-12, 3.0, 0.0}, {-1e-12, -3.0, 0.0}};
    for (const Point3& v : vectors) {
        EXPECT_NEAR(direction(v), atan2_direction(v), 1e-9) << v.x << ", " << v.y;
    }
}

// Along the y axis the one-argument arc tangent has nothing to divide by: the direction is the
// way the vector lies, the same for every such vector, with nothing carried over.
TEST(Direction, AlongTheYAxisPointsTheWayItLies) {
    EXPECT_EQ(direction({0.0, 2.5, 0.0}), HALF_PI);
    EXPECT_EQ(direction({0.0, -2.5, 0.0}), -HALF_PI);
    EXPECT_EQ(direction({-0.0, -2.5, 0.0}), -HALF_PI);
    EXPECT_EQ(direction({0.0, 0.0, 0.0}), HALF_PI);
}

}  // namespace
}  // namespace qbv

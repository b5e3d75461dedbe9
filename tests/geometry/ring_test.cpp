#include "geometry/ring.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace qbv {
namespace {

using test::printf_fixed;

struct RadiusCase {
    double count;
    const char* radius;
};

TEST(RingRadius, MatchesThePublishedRadii) {
    const RadiusCase cases[] = {{2, "1.400000"}, {3, "1.616581"}, {4, "1.979899"}, {5, "2.381822"},
                                {6, "2.800000"}, {7, "3.226671"}, {8, "3.658376"}};
    for (const RadiusCase& c : cases) {
        EXPECT_EQ(printf_fixed(ring_radius(step_angle(c.count))), c.radius) << "count " << c.count;
    }
}

TEST(RingRadius, HexagonRadiusIsJustAboveTheOxygenDistance) {
    // The model's PI makes cos θ a hair off 1/2, so the radius is not exactly 2.8.
    const double radius = ring_radius(step_angle(6));
    EXPECT_GT(radius, OO_DIST);
    EXPECT_EQ(printf_fixed(radius), "2.800000");
}

TEST(StepAngle, IsDegreesTimesTheModelsDegree) {
    // A quarter turn with the model's DEG is exactly the model's HALF_PI, not pi/2.
    EXPECT_EQ(step_angle(4), 1.57079632675);
    EXPECT_EQ(step_angle(4.5), DEG * 80.0);
}

struct OxygenCase {
    double count;
    int index;
    const char* x;
    const char* y;
};

TEST(RingPoint, OxygensCarryTheSignedResiduesOfTheModelsPi) {
    const OxygenCase cases[] = {
        {4, 1, "0.000000", "1.979899"},   {4, 2, "-1.979899", "0.000000"},
        {4, 3, "-0.000000", "-1.979899"}, {4, 4, "1.979899", "-0.000000"},
        {2, 1, "-1.400000", "0.000000"},  {2, 2, "1.400000", "-0.000000"},
    };
    for (const OxygenCase& c : cases) {
        const double theta = step_angle(c.count);
        const Point3 oxygen = ring_point(c.index, theta, ring_radius(theta));
        EXPECT_EQ(printf_fixed(oxygen.x), c.x) << "count " << c.count << " oxygen " << c.index;
        EXPECT_EQ(printf_fixed(oxygen.y), c.y) << "count " << c.count << " oxygen " << c.index;
        EXPECT_EQ(oxygen.z, 0.0);
    }
}

TEST(RingPoint, NeighbouringOxygensAreTheOxygenDistanceApart) {
    for (const double count : {2.0, 3.0, 5.0, 12.0, 100.0, 4.5, 1.5}) {
        const double theta = step_angle(count);
        const double radius = ring_radius(theta);
        EXPECT_NEAR(test::distance(ring_point(1, theta, radius), ring_point(2, theta, radius)),
                    OO_DIST, 1e-9)
            << "count " << count;
    }
}

}  // namespace
}  // namespace qbv

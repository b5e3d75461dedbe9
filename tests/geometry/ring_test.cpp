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

TEST(Ring, RadiusMatchesThePublishedRadii) {
    const RadiusCase cases[] = {{2, "1.400000"}, {3, "1.616581"}, {4, "1.979899"}, {5, "2.381822"},
                                {6, "2.800000"}, {7, "3.226671"}, {8, "3.658376"}};
    for (const RadiusCase& c : cases) {
        EXPECT_EQ(printf_fixed(Ring(c.count).radius), c.radius) << "count " << c.count;
    }
}

TEST(Ring, HexagonRadiusIsJustAboveTheOxygenDistance) {
    // The model's PI makes cos θ a hair off 1/2, so the radius is not exactly 2.8.
    const Ring ring(6);
    EXPECT_GT(ring.radius, OO_DIST);
    EXPECT_EQ(printf_fixed(ring.radius), "2.800000");
}

TEST(Ring, StepIsTheModelsFractionOfATurn) {
    // A quarter turn with the model's pi, 1.57079632675, rather than pi/2.
    EXPECT_EQ(Ring(4).step, 1.57079632675);
    EXPECT_NE(Ring(4).step, 1.5707963267948966);
    // 4.5 oxygens: an 80° polygon, 1.3962634 rad.
    EXPECT_EQ(printf_fixed(Ring(4.5).step), "1.396263");
}

struct OxygenCase {
    double count;
    int index;
    const char* x;
    const char* y;
};

TEST(Ring, OxygensCarryTheSignedResiduesOfTheModelsPi) {
    const OxygenCase cases[] = {
        {4, 1, "0.000000", "1.979899"},   {4, 2, "-1.979899", "0.000000"},
        {4, 3, "-0.000000", "-1.979899"}, {4, 4, "1.979899", "-0.000000"},
        {2, 1, "-1.400000", "0.000000"},  {2, 2, "1.400000", "-0.000000"},
    };
    for (const OxygenCase& c : cases) {
        const Point3 oxygen = Ring(c.count).point(c.index);
        EXPECT_EQ(printf_fixed(oxygen.x), c.x) << "count " << c.count << " oxygen " << c.index;
        EXPECT_EQ(printf_fixed(oxygen.y), c.y) << "count " << c.count << " oxygen " << c.index;
        EXPECT_EQ(oxygen.z, 0.0);
    }
}

TEST(Ring, NeighbouringOxygensAreTheOxygenDistanceApart) {
    for (const double count : {2.0, 3.0, 5.0, 12.0, 100.0, 4.5, 1.5}) {
        const Ring ring(count);
        EXPECT_NEAR(test::distance(ring.point(1), ring.point(2)), OO_DIST, 1e-9)
            << "count " << count;
    }
}

}  // namespace
}  // namespace qbv

#include "geometry/ring.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/shapes.hpp"

namespace qbv {
namespace {

using test::kOther;
using test::kPublishedLoop;
using test::printf_fixed;

// The published examples' rings, their oxygens 2.8 Å apart.
Ring published_ring(double count) {
    return test::ring_of(count, kPublishedLoop);
}

struct RadiusCase {
    double count;
    const char* radius;
};

TEST(Ring, RadiusMatchesThePublishedRadii) {
    const RadiusCase cases[] = {{2, "1.400000"}, {3, "1.616581"}, {4, "1.979899"}, {5, "2.381822"},
                                {6, "2.800000"}, {7, "3.226671"}, {8, "3.658376"}};
    for (const RadiusCase& c : cases) {
        EXPECT_EQ(printf_fixed(published_ring(c.count).radius), c.radius) << "count " << c.count;
    }
}

TEST(Ring, HexagonRadiusIsJustAboveTheOxygenDistance) {
    // The model's PI makes cos θ a hair off 1/2, so the radius is not exactly the edge.
    for (const double oo_dist : {kPublishedLoop.oo_dist, kOther.oo_dist}) {
        EXPECT_GT(Ring(6, oo_dist).radius, oo_dist);
        EXPECT_NEAR(Ring(6, oo_dist).radius, oo_dist, 1e-9);
    }
    EXPECT_EQ(printf_fixed(published_ring(6).radius), "2.800000");
}

TEST(Ring, StepIsTheModelsFractionOfATurn) {
    // A quarter turn with the model's pi, 1.57079632675, rather than pi/2, whatever the edge.
    EXPECT_EQ(published_ring(4).step, 1.57079632675);
    EXPECT_EQ(test::ring_of(4, kOther).step, 1.57079632675);
    EXPECT_NE(published_ring(4).step, 1.5707963267948966);
    // 4.5 oxygens: an 80° polygon, 1.3962634 rad.
    EXPECT_EQ(printf_fixed(published_ring(4.5).step), "1.396263");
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
        const Point3 oxygen = published_ring(c.count).point(c.index);
        EXPECT_EQ(printf_fixed(oxygen.x), c.x) << "count " << c.count << " oxygen " << c.index;
        EXPECT_EQ(printf_fixed(oxygen.y), c.y) << "count " << c.count << " oxygen " << c.index;
        EXPECT_EQ(oxygen.z, 0.0);
    }
}

// Every point on the circle in the ring plane, each the edge given from the next, the oxygens and
// the ends of the closing bridge (the real indices count and count + 1) alike; below a half-turn
// step, the next is counter-clockwise from it.
TEST(Ring, NeighbouringPointsAreTheEdgeGivenApart) {
    for (const double oo_dist : {kPublishedLoop.oo_dist, kOther.oo_dist}) {
        for (const double count : {2.0, 3.0, 5.0, 12.0, 100.0, 4.5, 1.5}) {
            SCOPED_TRACE("count " + std::to_string(count) + ", edge " + std::to_string(oo_dist));
            const Ring ring(count, oo_dist);
            // Each oxygen to the next, and the closing bridge's ends.
            std::vector<double> indices;
            for (int i = 1; i <= count; ++i) {
                indices.push_back(i);
            }
            indices.push_back(count);
            for (const double k : indices) {
                const Point3 a = ring.point(k);
                const Point3 b = ring.point(k + 1);
                EXPECT_NEAR(test::distance(a, {0, 0, 0}), ring.radius, 1e-9) << "index " << k;
                EXPECT_NEAR(test::distance(a, b), oo_dist, 1e-9) << "index " << k;
                if (count > 2) {
                    EXPECT_GT(a.x * b.y - a.y * b.x, 0.0) << "index " << k;
                }
                EXPECT_EQ(a.z, 0.0);
                EXPECT_EQ(b.z, 0.0);
            }
        }
    }
}

// A step above half a turn goes round to the polygon of the rest of the turn, with the same
// chord for the same edge: 1.5 oxygens (a 240° step) have the ring of 3 (120°).
TEST(Ring, StepBeyondHalfATurnHasTheRingOfTheRest) {
    for (const double oo_dist : {kPublishedLoop.oo_dist, kOther.oo_dist}) {
        EXPECT_NEAR(Ring(1.5, oo_dist).radius, Ring(3, oo_dist).radius, 1e-9);
    }
}

}  // namespace
}  // namespace qbv

#include "geometry/bridge.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ring.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::angle_deg;
using test::distance;
using test::printed;
using test::printf_fixed;

// Bond lengths and angles every bridge has, whatever its orientation.
void expect_sound_bridge(const Point3& P, const Point3& Q, const BridgeCarbons& b) {
    EXPECT_NEAR(distance(b.Cm, P), CO_BOND, 1e-9);
    EXPECT_NEAR(distance(b.Cn, Q), CO_BOND, 1e-9);
    EXPECT_NEAR(distance(b.Cm, b.Cn), 1.3, 1e-9);
    EXPECT_NEAR(angle_deg(Q, P, b.Cm), 60.0, 1e-7);
    EXPECT_NEAR(angle_deg(P, Q, b.Cn), 60.0, 1e-7);
    EXPECT_EQ(b.Cm.z, 0.0);
    EXPECT_EQ(b.Cn.z, 0.0);
}

TEST(BridgeCarbons, FirstBridgeOfFourOxygens) {
    const double theta = step_angle(4);
    const double radius = ring_radius(theta);
    const Point3 P = ring_point(1, theta, radius);
    const Point3 Q = ring_point(2, theta, radius);
    const BridgeCarbons b = bridge_carbons(P, Q);
    EXPECT_EQ(printed(b.Cm), "(-1.448889, 2.368128, 0.000000)");
    EXPECT_EQ(printed(b.Cn), "(-2.368128, 1.448889, 0.000000)");
    EXPECT_NEAR(bridge_direction(P, Q), 45.0 * DEG, 1e-9);
    expect_sound_bridge(P, Q, b);
}

TEST(BridgeCarbons, TwoOxygensPutTheCarbonsBelowTheAxis) {
    const BridgeCarbons b = bridge_carbons({-1.4, 0.0, 0.0}, {1.4, 0.0, 0.0});
    EXPECT_EQ(printed(b.Cm), "(-0.650000, -1.299038, 0.000000)");
    EXPECT_EQ(printed(b.Cn), "(0.650000, -1.299038, 0.000000)");
}

TEST(BridgeCarbons, CarbonsLieOutsideTheRing) {
    for (const double count : {3.0, 4.0, 5.0, 6.0, 9.0, 20.0}) {
        const double theta = step_angle(count);
        const double radius = ring_radius(theta);
        for (int i = 2; i <= static_cast<int>(count); ++i) {
            const Point3 P = ring_point(i - 1, theta, radius);
            const Point3 Q = ring_point(i, theta, radius);
            const BridgeCarbons b = bridge_carbons(P, Q);
            expect_sound_bridge(P, Q, b);
            EXPECT_GT(distance(b.Cm, {0, 0, 0}), radius * std::cos(theta / 2)) << count;
            EXPECT_GT(distance(b.Cn, {0, 0, 0}), radius * std::cos(theta / 2)) << count;
        }
    }
}

// Oxygens exactly above one another: the frame must still point from Q to P, down as well as
// up, and agree with a pair only a hair off vertical.
TEST(BridgeCarbons, VerticalPairsPointFromQToPInBothDirections) {
    struct Case {
        Point3 P;
        Point3 Q;
    };
    const Case cases[] = {{{0.0, 1.4, 0.0}, {0.0, -1.4, 0.0}},    // P above Q
                          {{0.0, -1.4, 0.0}, {0.0, 1.4, 0.0}},    // P below Q
                          {{2.0, -3.0, 0.0}, {2.0, -0.2, 0.0}}};  // below, off the axis
    for (const Case& c : cases) {
        const BridgeCarbons b = bridge_carbons(c.P, c.Q);
        expect_sound_bridge(c.P, c.Q, b);
        const Point3 nudged{c.P.x + 1e-12, c.P.y, 0.0};
        const BridgeCarbons near = bridge_carbons(nudged, c.Q);
        EXPECT_NEAR(b.Cm.x, near.Cm.x, 1e-9);
        EXPECT_NEAR(b.Cm.y, near.Cm.y, 1e-9);
        EXPECT_NEAR(b.Cn.x, near.Cn.x, 1e-9);
        EXPECT_NEAR(b.Cn.y, near.Cn.y, 1e-9);
    }
    EXPECT_EQ(bridge_direction({0.0, -1.4, 0.0}, {0.0, 1.4, 0.0}), -HALF_PI);
    EXPECT_EQ(bridge_direction({0.0, 1.4, 0.0}, {0.0, -1.4, 0.0}), HALF_PI);
}

TEST(BridgeCarbons, MirrorPairsOfThreeOxygensTakeAnArcTangentBranch) {
    // Oxygens 1 and 2 of three would be mirror images across the x axis with an exact pi; with
    // the model's PI their x coordinates differ by a few 1e-10 Å.
    const double theta = step_angle(3);
    const double radius = ring_radius(theta);
    const Point3 P = ring_point(1, theta, radius);
    const Point3 Q = ring_point(2, theta, radius);
    EXPECT_NE(P.x, Q.x);
    EXPECT_NEAR(P.x, Q.x, 1e-9);
    expect_sound_bridge(P, Q, bridge_carbons(P, Q));
}

}  // namespace
}  // namespace qbv

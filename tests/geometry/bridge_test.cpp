#include "geometry/bridge.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ring.hpp"
#include "support/bridge_checks.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::distance;
using test::kComputed;
using test::printed;

TEST(BridgeCarbons, FirstBridgeOfFourOxygens) {
    const Ring ring(4);
    const Point3 P = ring.point(1);
    const Point3 Q = ring.point(2);
    const BridgeCarbons b = bridge_carbons(P, Q);
    EXPECT_EQ(printed(b.Cm), "(-1.448889, 2.368128, 0.000000)");
    EXPECT_EQ(printed(b.Cn), "(-2.368128, 1.448889, 0.000000)");
    test::expect_sound_carbons(P, Q, b.Cm, b.Cn, kComputed);
}

TEST(BridgeCarbons, TwoOxygensPutTheCarbonsBelowTheAxis) {
    const BridgeCarbons b = bridge_carbons({-1.4, 0.0, 0.0}, {1.4, 0.0, 0.0});
    EXPECT_EQ(printed(b.Cm), "(-0.650000, -1.299038, 0.000000)");
    EXPECT_EQ(printed(b.Cn), "(0.650000, -1.299038, 0.000000)");
}

TEST(BridgeCarbons, CarbonsLieOutsideTheRing) {
    for (const double count : {3.0, 4.0, 5.0, 6.0, 9.0, 20.0}) {
        const Ring ring(count);
        // The distance from the centre to the middle of an edge.
        const double apothem = ring.radius * std::cos(ring.step / 2);
        for (int i = 2; i <= static_cast<int>(count); ++i) {
            const Point3 P = ring.point(i - 1);
            const Point3 Q = ring.point(i);
            const BridgeCarbons b = bridge_carbons(P, Q);
            test::expect_sound_carbons(P, Q, b.Cm, b.Cn, kComputed);
            EXPECT_GT(distance(b.Cm, {0, 0, 0}), apothem) << count;
            EXPECT_GT(distance(b.Cn, {0, 0, 0}), apothem) << count;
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
        test::expect_sound_carbons(c.P, c.Q, b.Cm, b.Cn, kComputed);
        const BridgeCarbons near = bridge_carbons({c.P.x + 1e-12, c.P.y, 0.0}, c.Q);
        EXPECT_NEAR(distance(b.Cm, near.Cm), 0.0, 1e-9);
        EXPECT_NEAR(distance(b.Cn, near.Cn), 0.0, 1e-9);
    }
}

TEST(BridgeCarbons, MirrorPairsOfThreeOxygensTakeAnArcTangentBranch) {
    // Oxygens 1 and 2 of three would be mirror images across the x axis with an exact pi; with
    // the model's PI their x coordinates differ by a few 1e-10 Å.
    const Ring ring(3);
    const Point3 P = ring.point(1);
    const Point3 Q = ring.point(2);
    EXPECT_NE(P.x, Q.x);
    EXPECT_NEAR(P.x, Q.x, 1e-9);
    const BridgeCarbons b = bridge_carbons(P, Q);
    test::expect_sound_carbons(P, Q, b.Cm, b.Cn, kComputed);
}

}  // namespace
}  // namespace qbv

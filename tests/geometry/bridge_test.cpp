#include "geometry/bridge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/ring.hpp"
#include "support/bridge_checks.hpp"
#include "support/files.hpp"
#include "support/shapes.hpp"

namespace qbv {
namespace {

using test::distance;
using test::kComputed;
using test::kOther;
using test::kPublishedLoop;
using test::printed;
using test::Shape;

// The published shape and one unlike it in every length and angle.
struct ShapeCase {
    const char* name;
    const Shape& shape;
};
const ShapeCase kShapes[] = {{"published", kPublishedLoop}, {"other", kOther}};

TEST(BridgeCarbons, FirstBridgeOfFourOxygens) {
    const Ring ring = test::ring_of(4, kPublishedLoop);
    const Point3 P = ring.point(1);
    const Point3 Q = ring.point(2);
    const BridgeCarbons b = bridge_carbons(P, Q, test::offsets_of(kPublishedLoop));
    EXPECT_EQ(printed(b.Cm), "(-1.448889, 2.368128, 0.000000)");
    EXPECT_EQ(printed(b.Cn), "(-2.368128, 1.448889, 0.000000)");
    test::expect_sound_carbons(P, Q, b.Cm, b.Cn, kPublishedLoop, kComputed);
    EXPECT_NEAR(distance(b.Cm, b.Cn), 1.3, 1e-9);
}

TEST(BridgeCarbons, TwoOxygensPutTheCarbonsBelowTheAxis) {
    const BridgeCarbons b =
        bridge_carbons({-1.4, 0.0, 0.0}, {1.4, 0.0, 0.0}, test::offsets_of(kPublishedLoop));
    EXPECT_EQ(printed(b.Cm), "(-0.650000, -1.299038, 0.000000)");
    EXPECT_EQ(printed(b.Cn), "(0.650000, -1.299038, 0.000000)");
}

TEST(BridgeCarbons, OffsetsMirrorEachOtherExactly) {
    for (const ShapeCase& c : kShapes) {
        const CarbonOffsets offsets = test::offsets_of(c.shape);
        EXPECT_EQ(offsets.Cm.x, -offsets.Cn.x) << c.name;
        EXPECT_EQ(offsets.Cm.y, offsets.Cn.y) << c.name;
        EXPECT_GT(offsets.Cn.y, 0.0) << c.name;
        EXPECT_NEAR(distance(offsets.Cn, {0, 0, 0}), c.shape.co_bond, 1e-12) << c.name;
    }
}

TEST(BridgeCarbons, CarbonsLieOutsideTheRing) {
    for (const ShapeCase& c : kShapes) {
        const CarbonOffsets offsets = test::offsets_of(c.shape);
        for (const double count : {3.0, 4.0, 5.0, 6.0, 9.0, 20.0}) {
            SCOPED_TRACE(std::string(c.name) + ", count " + std::to_string(count));
            const Ring ring = test::ring_of(count, c.shape);
            // The distance from the centre to the middle of an edge.
            const double apothem = ring.radius * std::cos(ring.step / 2);
            for (int i = 2; i <= static_cast<int>(count); ++i) {
                const Point3 P = ring.point(i - 1);
                const Point3 Q = ring.point(i);
                const BridgeCarbons b = bridge_carbons(P, Q, offsets);
                test::expect_sound_carbons(P, Q, b.Cm, b.Cn, c.shape, kComputed);
                EXPECT_GT(distance(b.Cm, {0, 0, 0}), apothem);
                EXPECT_GT(distance(b.Cn, {0, 0, 0}), apothem);
            }
        }
    }
}

// The frame's direction from Q to P in every quadrant and along both axes, each way: a direction
// taken in the wrong quadrant turns the carbons onto the wrong side of PQ or away from their
// oxygens.
TEST(BridgeCarbons, EveryDirectionFromQToPKeepsTheCarbonsOnItsLeft) {
    const Point3 Q{0.7, -0.4, 0.0};
    const Point3 ways[] = {{1.0, 0.6, 0.0}, {-1.0, 0.6, 0.0}, {-1.0, -0.6, 0.0}, {1.0, -0.6, 0.0},
                           {1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0},   {0.0, -1.0, 0.0}};
    for (const ShapeCase& c : kShapes) {
        for (const Point3& way : ways) {
            SCOPED_TRACE(std::string(c.name) + ", from Q towards (" + std::to_string(way.x) + ", " +
                         std::to_string(way.y) + ")");
            const double scale = c.shape.oo_dist / std::hypot(way.x, way.y);
            const Point3 P = Q + Point3{way.x * scale, way.y * scale, 0.0};
            const BridgeCarbons b = bridge_carbons(P, Q, test::offsets_of(c.shape));
            test::expect_sound_carbons(P, Q, b.Cm, b.Cn, c.shape, kComputed);
        }
    }
}

// Oxygens exactly above one another: the frame must still point from Q to P, down as well as
// up, and agree with a pair only a hair off vertical.
TEST(BridgeCarbons, VerticalPairsAgreeWithPairsAHairOffVertical) {
    struct Case {
        Point3 P;
        Point3 Q;
    };
    const Case cases[] = {{{0.0, 1.4, 0.0}, {0.0, -1.4, 0.0}},    // P above Q
                          {{0.0, -1.4, 0.0}, {0.0, 1.4, 0.0}},    // P below Q
                          {{2.0, -3.0, 0.0}, {2.0, -0.2, 0.0}}};  // below, off the axis
    const CarbonOffsets offsets = test::offsets_of(kPublishedLoop);
    for (const Case& c : cases) {
        const BridgeCarbons b = bridge_carbons(c.P, c.Q, offsets);
        test::expect_sound_carbons(c.P, c.Q, b.Cm, b.Cn, kPublishedLoop, kComputed);
        const BridgeCarbons near = bridge_carbons({c.P.x + 1e-12, c.P.y, 0.0}, c.Q, offsets);
        EXPECT_NEAR(distance(b.Cm, near.Cm), 0.0, 1e-9);
        EXPECT_NEAR(distance(b.Cn, near.Cn), 0.0, 1e-9);
    }
}

TEST(BridgeCarbons, MirrorPairsOfThreeOxygensTakeAnArcTangentBranch) {
    // Oxygens 1 and 2 of three would be mirror images across the x axis with an exact pi; with
    // the model's PI their x coordinates differ by a few 1e-10 Å.
    const Ring ring = test::ring_of(3, kPublishedLoop);
    const Point3 P = ring.point(1);
    const Point3 Q = ring.point(2);
    EXPECT_NE(P.x, Q.x);
    EXPECT_NEAR(P.x, Q.x, 1e-9);
    const BridgeCarbons b = bridge_carbons(P, Q, test::offsets_of(kPublishedLoop));
    test::expect_sound_carbons(P, Q, b.Cm, b.Cn, kPublishedLoop, kComputed);
}

}  // namespace
}  // namespace qbv

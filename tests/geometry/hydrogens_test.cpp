#include "geometry/hydrogens.hpp"

#include <gtest/gtest.h>

#include "geometry/ring.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::angle_deg;
using test::distance;
using test::printed;
using test::printf_fixed;

BridgeCarbons loop_bridge(double count, int i) {
    const double theta = step_angle(count);
    const double radius = ring_radius(theta);
    return bridge_carbons(ring_point(i - 1, theta, radius), ring_point(i, theta, radius));
}

TEST(BridgeHydrogens, FirstBridgeOfFourOxygens) {
    const BridgeHydrogens h =
        bridge_hydrogens(loop_bridge(4, 2), hydrogen_arms(H_TILT_LOOP, H_SPREAD_LOOP));
    EXPECT_EQ(printf_fixed(h.omega), "2.119868");
    EXPECT_EQ(printf_fixed(h.chi), "2.592521");
    EXPECT_EQ(printed(h.H[0]), "(-1.778171, 2.906320, 0.901067)");
    EXPECT_EQ(printed(h.H[1]), "(-1.778171, 2.906320, -0.901067)");
    EXPECT_EQ(printed(h.H[2]), "(-2.906320, 1.778171, 0.901067)");
    EXPECT_EQ(printed(h.H[3]), "(-2.906320, 1.778171, -0.901067)");
}

TEST(Azimuth, CoversEveryQuadrantOfTheRing) {
    const HydrogenArms arms = hydrogen_arms(H_TILT_LOOP, H_SPREAD_LOOP);
    // Third quadrant: above PI; fourth quadrant: negative.
    EXPECT_EQ(printf_fixed(bridge_hydrogens(loop_bridge(4, 3), arms).omega), "3.690664");
    EXPECT_EQ(printf_fixed(bridge_hydrogens(loop_bridge(4, 4), arms).omega), "-1.021725");
}

TEST(Azimuth, CarbonOnTheYAxisPointsAlongIt) {
    EXPECT_EQ(azimuth({0.0, 2.5, 0.0}), HALF_PI);
    EXPECT_EQ(azimuth({0.0, -2.5, 0.0}), -HALF_PI);
    EXPECT_EQ(azimuth({0.0, 0.0, 0.0}), HALF_PI);
    // Nothing is carried over from an earlier carbon: the same point, the same answer.
    EXPECT_EQ(azimuth({-0.0, -2.5, 0.0}), -HALF_PI);
}

TEST(BridgeHydrogens, CarbonOnTheYAxisGetsItsHydrogensOnTheFarSide) {
    const BridgeCarbons carbons{{0.0, -2.0, 0.0}, {0.0, 3.0, 0.0}};
    const BridgeHydrogens h = bridge_hydrogens(carbons, hydrogen_arms(H_TILT_LOOP, H_SPREAD_LOOP));
    EXPECT_NEAR(h.H[0].x, 0.0, 1e-9);
    EXPECT_NEAR(h.H[0].y, -2.630934, 1e-6);
    EXPECT_NEAR(h.H[2].y, 3.630934, 1e-6);
}

struct ArmCase {
    const char* name;
    double tilt;
    double spread;
    const char* height;   // of the first hydrogen above the ring plane [Å]
    const char* outward;  // beyond its carbon, away from the axis [Å]
    double hch_deg;
};

TEST(BridgeHydrogens, BondsAnglesAndMirrorImagesForBothAnglePairs) {
    const ArmCase cases[] = {
        {"loop", H_TILT_LOOP, H_SPREAD_LOOP, "0.901067", "0.630934", 110.0},
        {"closing", H_TILT_CLOSE, H_SPREAD_CLOSE, "0.777817", "0.777817", 90.0},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BridgeCarbons carbons = loop_bridge(7, 3);
        const BridgeHydrogens h = bridge_hydrogens(carbons, hydrogen_arms(c.tilt, c.spread));
        const Point3* owner[4] = {&carbons.Cm, &carbons.Cm, &carbons.Cn, &carbons.Cn};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(distance(h.H[k], *owner[k]), CH_BOND, 1e-9) << "H" << k + 1;
        }
        EXPECT_NEAR(angle_deg(h.H[0], carbons.Cm, h.H[1]), c.hch_deg, 1e-5);
        EXPECT_NEAR(angle_deg(h.H[2], carbons.Cn, h.H[3]), c.hch_deg, 1e-5);
        EXPECT_EQ(printf_fixed(h.H[0].z), c.height);
        EXPECT_EQ(printf_fixed(-h.H[1].z), c.height);
        const double outward =
            distance({h.H[0].x, h.H[0].y, 0.0}, {0, 0, 0}) - distance(carbons.Cm, {0, 0, 0});
        EXPECT_EQ(printf_fixed(outward), c.outward);
        // The two hydrogens of a carbon mirror each other across the ring plane.
        EXPECT_EQ(printf_fixed(h.H[0].x), printf_fixed(h.H[1].x));
        EXPECT_EQ(printf_fixed(h.H[0].y), printf_fixed(h.H[1].y));
        EXPECT_EQ(printf_fixed(h.H[2].z), printf_fixed(-h.H[3].z));
    }
}

}  // namespace
}  // namespace qbv

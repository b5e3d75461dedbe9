#include "geometry/hydrogens.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "geometry/crown.hpp"
#include "geometry/ring.hpp"
#include "support/bridge_checks.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::distance;
using test::printed;
using test::printf_fixed;

BridgeCarbons loop_bridge(double count, int i) {
    const Ring ring(count);
    return bridge_carbons(ring.point(i - 1), ring.point(i));
}

const HydrogenArms kLoopArms = hydrogen_arms(H_TILT_LOOP, H_SPREAD_LOOP);
const HydrogenArms kClosingArms = hydrogen_arms(H_TILT_CLOSE, H_SPREAD_CLOSE);

// Published values of the four-oxygen ring's bridges; nullptr where none is published.
struct PublishedBridge {
    const char* name;
    std::function<BridgeCarbons()> carbons;
    const HydrogenArms& arms;
    const char* omega;
    const char* chi;
    const char* H[4];
};

TEST(BridgeHydrogens, PublishedBridgesOfFourOxygens) {
    const PublishedBridge cases[] = {
        {"first loop bridge",
         [] { return loop_bridge(4, 2); },
         kLoopArms,
         "2.119868",
         "2.592521",
         {"(-1.778171, 2.906320, 0.901067)", "(-1.778171, 2.906320, -0.901067)",
          "(-2.906320, 1.778171, 0.901067)", "(-2.906320, 1.778171, -0.901067)"}},
        // A carbon with negative x and y: an azimuth above PI.
        {"second loop bridge",
         [] { return loop_bridge(4, 3); },
         kLoopArms,
         "3.690664",
         nullptr,
         {}},
        // Positive x, negative y: a negative azimuth.
        {"third loop bridge",
         [] { return loop_bridge(4, 4); },
         kLoopArms,
         "-1.021725",
         nullptr,
         {}},
        {"closing bridge",
         [] { return closing_carbons(Ring(4), 4); },
         kClosingArms,
         "0.549072",
         "1.021725",
         {"(3.031613, 1.854828, 0.777817)", "(3.031613, 1.854828, -0.777817)",
          "(1.854828, 3.031613, 0.777817)", "(1.854828, 3.031613, -0.777817)"}},
    };
    for (const PublishedBridge& c : cases) {
        SCOPED_TRACE(c.name);
        const BridgeHydrogens h = bridge_hydrogens(c.carbons(), c.arms);
        EXPECT_EQ(printf_fixed(h.omega), c.omega);
        if (c.chi != nullptr) {
            EXPECT_EQ(printf_fixed(h.chi), c.chi);
        }
        for (int k = 0; k < 4; ++k) {
            if (c.H[k] != nullptr) {
                EXPECT_EQ(printed(h.H[k]), c.H[k]) << "H" << k + 1;
            }
        }
    }
}

TEST(BridgeHydrogens, CarbonOnTheYAxisGetsItsHydrogensOnTheFarSide) {
    const BridgeCarbons carbons{{0.0, -2.0, 0.0}, {0.0, 3.0, 0.0}};
    const BridgeHydrogens h = bridge_hydrogens(carbons, kLoopArms);
    EXPECT_NEAR(h.H[0].x, 0.0, 1e-9);
    EXPECT_NEAR(h.H[0].y, -2.630934, 1e-6);
    EXPECT_NEAR(h.H[2].y, 3.630934, 1e-6);
}

struct ArmCase {
    const char* name;
    const HydrogenArms& arms;
    const char* height;   // of the first hydrogen above the ring plane [Å]
    const char* outward;  // beyond its carbon, away from the axis [Å]
    double hch_deg;
};

TEST(BridgeHydrogens, BondsAnglesAndMirrorImagesForBothAnglePairs) {
    const ArmCase cases[] = {
        {"loop", kLoopArms, "0.901067", "0.630934", 110.0},
        {"closing", kClosingArms, "0.777817", "0.777817", 90.0},
    };
    const Ring ring(7);
    const Point3 P = ring.point(2);
    const Point3 Q = ring.point(3);
    const BridgeCarbons carbons = bridge_carbons(P, Q);
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BridgeHydrogens h = bridge_hydrogens(carbons, c.arms);
        test::expect_sound_bridge({P, Q, carbons.Cm, carbons.Cn, {h.H[0], h.H[1], h.H[2], h.H[3]}},
                                  c.hch_deg, {1e-9, 1e-5});
        EXPECT_EQ(printf_fixed(h.H[0].z), c.height);
        EXPECT_EQ(printf_fixed(-h.H[1].z), c.height);
        const double outward =
            distance({h.H[0].x, h.H[0].y, 0.0}, {0, 0, 0}) - distance(carbons.Cm, {0, 0, 0});
        EXPECT_EQ(printf_fixed(outward), c.outward);
    }
}

}  // namespace
}  // namespace qbv

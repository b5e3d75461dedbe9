#include "geometry/hydrogens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "geometry/crown.hpp"
#include "geometry/ring.hpp"
#include "support/bridge_checks.hpp"
#include "support/files.hpp"
#include "support/shapes.hpp"

namespace qbv {
namespace {

using test::distance;
using test::kComputed;
using test::kOther;
using test::kPublishedClosing;
using test::kPublishedLoop;
using test::printed;
using test::printf_fixed;
using test::Shape;

// Loop bridge i (between oxygens i - 1 and i) of the ring of the count, in the shape given.
BridgeCarbons loop_bridge(double count, int i, const Shape& s) {
    const Ring ring = test::ring_of(count, s);
    return bridge_carbons(ring.point(i - 1), ring.point(i), test::offsets_of(s));
}

// Published values of the four-oxygen ring's bridges; nullptr where none is published.
struct PublishedBridge {
    const char* name;
    std::function<BridgeCarbons()> carbons;
    const Shape& shape;
    const char* omega;
    const char* chi;
    const char* H[4];
};

TEST(BridgeHydrogens, PublishedBridgesOfFourOxygens) {
    const PublishedBridge cases[] = {
        {"first loop bridge",
         [] { return loop_bridge(4, 2, kPublishedLoop); },
         kPublishedLoop,
         "2.119868",
         "2.592521",
         {"(-1.778171, 2.906320, 0.901067)", "(-1.778171, 2.906320, -0.901067)",
          "(-2.906320, 1.778171, 0.901067)", "(-2.906320, 1.778171, -0.901067)"}},
        // A carbon with negative x and y: an azimuth above PI.
        {"second loop bridge",
         [] { return loop_bridge(4, 3, kPublishedLoop); },
         kPublishedLoop,
         "3.690664",
         nullptr,
         {}},
        // Positive x, negative y: a negative azimuth.
        {"third loop bridge",
         [] { return loop_bridge(4, 4, kPublishedLoop); },
         kPublishedLoop,
         "-1.021725",
         nullptr,
         {}},
        {"closing bridge",
         [] {
             return closing_carbons(test::ring_of(4, kPublishedClosing), 4,
                                    test::offsets_of(kPublishedClosing));
         },
         kPublishedClosing,
         "0.549072",
         "1.021725",
         {"(3.031613, 1.854828, 0.777817)", "(3.031613, 1.854828, -0.777817)",
          "(1.854828, 3.031613, 0.777817)", "(1.854828, 3.031613, -0.777817)"}},
    };
    for (const PublishedBridge& c : cases) {
        SCOPED_TRACE(c.name);
        const BridgeHydrogens h = bridge_hydrogens(c.carbons(), test::arms_of(c.shape));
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

// The azimuth of each carbon in every quadrant and on both axes, each way: the hydrogens go
// beyond the carbon, away from the axis, whichever way the carbon lies; omega and chi are the
// carbons' azimuths, in [-90°, 270°).
TEST(BridgeHydrogens, EveryQuadrantPutsTheHydrogensBeyondTheirCarbon) {
    struct Case {
        Point3 carbon;
        double azimuth_deg;
    };
    const Case cases[] = {{{2.0, 1.0, 0.0}, 26.565051177077986},
                          {{-2.0, 1.0, 0.0}, 153.43494882292202},
                          {{-2.0, -1.0, 0.0}, 206.56505117707798},
                          {{2.0, -1.0, 0.0}, -26.565051177077986},
                          {{2.5, 0.0, 0.0}, 0.0},
                          {{-2.5, 0.0, 0.0}, 180.0},
                          {{0.0, 3.0, 0.0}, 90.0},
                          {{0.0, -2.0, 0.0}, -90.0}};
    for (const Shape& s : {kPublishedLoop, kPublishedClosing, kOther}) {
        const HydrogenArms arms = test::arms_of(s);
        for (const Case& cm : cases) {
            for (const Case& cn : cases) {
                SCOPED_TRACE("Cm (" + std::to_string(cm.carbon.x) + ", " +
                             std::to_string(cm.carbon.y) + "), Cn (" + std::to_string(cn.carbon.x) +
                             ", " + std::to_string(cn.carbon.y) + "), tilt " +
                             std::to_string(s.tilt));
                const BridgeHydrogens h = bridge_hydrogens({cm.carbon, cn.carbon}, arms);
                EXPECT_NEAR(h.omega / test::kDegree, cm.azimuth_deg, 1e-7);
                EXPECT_NEAR(h.chi / test::kDegree, cn.azimuth_deg, 1e-7);
                test::expect_sound_hydrogens(cm.carbon, h.H[0], h.H[1], s, kComputed);
                test::expect_sound_hydrogens(cn.carbon, h.H[2], h.H[3], s, kComputed);
            }
        }
    }
}

struct ArmCase {
    const char* name;
    const Shape& shape;
    bool mirrored;        // the pair symmetric about the ring plane
    const char* height;   // of the first hydrogen above the ring plane [Å]; nullptr for none
    const char* outward;  // beyond its carbon, away from the axis [Å]
};

// A whole bridge built in each shape: the published pairs' published heights and reaches, and
// lengths and angles unlike the model's, which the bridge has as given.
TEST(BridgeHydrogens, BondsAndAnglesAreTheOnesGiven) {
    const ArmCase cases[] = {
        {"loop", kPublishedLoop, true, "0.901067", "0.630934"},
        {"closing", kPublishedClosing, true, "0.777817", "0.777817"},
        {"other", kOther, false, nullptr, nullptr},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ring ring = test::ring_of(7, c.shape);
        const Point3 P = ring.point(2);
        const Point3 Q = ring.point(3);
        const BridgeCarbons carbons = bridge_carbons(P, Q, test::offsets_of(c.shape));
        const BridgeHydrogens h = bridge_hydrogens(carbons, test::arms_of(c.shape));
        const test::Bridge b{P, Q, carbons.Cm, carbons.Cn, {h.H[0], h.H[1], h.H[2], h.H[3]}};
        test::expect_sound_bridge(b, c.shape, kComputed);
        if (c.mirrored) {
            test::expect_mirrored_hydrogens(b);
        }
        if (c.height != nullptr) {
            EXPECT_EQ(printf_fixed(h.H[0].z), c.height);
            EXPECT_EQ(printf_fixed(-h.H[1].z), c.height);
            const double outward =
                distance({h.H[0].x, h.H[0].y, 0.0}, {0, 0, 0}) - distance(carbons.Cm, {0, 0, 0});
            EXPECT_EQ(printf_fixed(outward), c.outward);
        }
    }
}

}  // namespace
}  // namespace qbv

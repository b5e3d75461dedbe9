#include "geometry/closing.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/hydrogens.hpp"
#include "geometry/ring.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::printed;
using test::printf_fixed;

TEST(ClosingBridge, FourOxygens) {
    const double radius = ring_radius(step_angle(4));
    const BridgeCarbons b = closing_carbons(4, radius);
    EXPECT_EQ(printed(b.Cn), "(1.448889, 2.368128, 0.000000)");
    EXPECT_EQ(printed(b.Cm), "(2.368128, 1.448889, 0.000000)");
    const BridgeHydrogens h = bridge_hydrogens(b, hydrogen_arms(H_TILT_CLOSE, H_SPREAD_CLOSE));
    EXPECT_EQ(printf_fixed(h.omega), "0.549072");
    EXPECT_EQ(printf_fixed(h.chi), "1.021725");
    EXPECT_EQ(printed(h.H[0]), "(3.031613, 1.854828, 0.777817)");
    EXPECT_EQ(printed(h.H[1]), "(3.031613, 1.854828, -0.777817)");
    EXPECT_EQ(printed(h.H[2]), "(1.854828, 3.031613, 0.777817)");
    EXPECT_EQ(printed(h.H[3]), "(1.854828, 3.031613, -0.777817)");
}

TEST(ClosingBridge, WholeCountJoinsTheLastOxygenToTheFirst) {
    for (const double count : {3.0, 6.0, 11.0}) {
        const double theta = step_angle(count);
        const double radius = ring_radius(theta);
        const BridgeCarbons closing = closing_carbons(count, radius);
        const BridgeCarbons expected =
            bridge_carbons(ring_point(count, theta, radius), ring_point(1, theta, radius));
        EXPECT_NEAR(closing.Cm.x, expected.Cm.x, 1e-9) << count;
        EXPECT_NEAR(closing.Cm.y, expected.Cm.y, 1e-9) << count;
        EXPECT_NEAR(closing.Cn.x, expected.Cn.x, 1e-9) << count;
        EXPECT_NEAR(closing.Cn.y, expected.Cn.y, 1e-9) << count;
    }
}

TEST(ClosingBridge, FractionalCountRunsFrom360To440Degrees) {
    // 4.5 oxygens: an 80° polygon; the bridge joins the points at 360° and at 440°, the
    // direction of oxygen 1, neither of them a written oxygen but for that direction.
    const double radius = ring_radius(step_angle(4.5));
    const BridgeCarbons b = closing_carbons(4.5, radius);
    const Point3 P{radius, 0.0, 0.0};
    const Point3 Q{radius * std::cos(80.0 * DEG), radius * std::sin(80.0 * DEG), 0.0};
    EXPECT_NEAR(test::distance(b.Cm, P), CO_BOND, 1e-9);
    EXPECT_NEAR(test::distance(b.Cn, Q), CO_BOND, 1e-9);
    EXPECT_NEAR(test::distance(P, Q), OO_DIST, 1e-9);
}

}  // namespace
}  // namespace qbv

#include "geometry/closing.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/files.hpp"

namespace qbv {
namespace {

using test::distance;
using test::printed;

TEST(ClosingBridge, FourOxygens) {
    const BridgeCarbons b = closing_carbons(Ring(4), 4);
    EXPECT_EQ(printed(b.Cn), "(1.448889, 2.368128, 0.000000)");
    EXPECT_EQ(printed(b.Cm), "(2.368128, 1.448889, 0.000000)");
}

TEST(ClosingBridge, WholeCountJoinsTheLastOxygenToTheFirst) {
    for (const double count : {3.0, 6.0, 11.0}) {
        const Ring ring(count);
        const BridgeCarbons closing = closing_carbons(ring, count);
        const BridgeCarbons expected = bridge_carbons(ring.point(count), ring.point(1));
        EXPECT_NEAR(distance(closing.Cm, expected.Cm), 0.0, 1e-9) << count;
        EXPECT_NEAR(distance(closing.Cn, expected.Cn), 0.0, 1e-9) << count;
    }
}

TEST(ClosingBridge, FractionalCountRunsFrom360To440Degrees) {
    // 4.5 oxygens: an 80° polygon; the bridge joins the points at 360° and at 440°, the
    // direction of oxygen 1, neither of them a written oxygen but for that direction.
    const Ring ring(4.5);
    const BridgeCarbons b = closing_carbons(ring, 4.5);
    const double radius = ring.radius;
    const double deg = 3.14159265358979323846 / 180.0;
    const Point3 P{radius, 0.0, 0.0};
    const Point3 Q{radius * std::cos(80.0 * deg), radius * std::sin(80.0 * deg), 0.0};
    EXPECT_NEAR(distance(b.Cm, P), CO_BOND, 1e-8);
    EXPECT_NEAR(distance(b.Cn, Q), CO_BOND, 1e-8);
    EXPECT_NEAR(distance(P, Q), OO_DIST, 1e-8);
}

}  // namespace
}  // namespace qbv

#include "support/bridge_checks.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace qbv::test {

namespace {

// The printed digits: the loop pair's tilts are a hair off a mirror pair. [Å]
constexpr double kLastDigit = 1.0000001e-6;

}  // namespace

void expect_sound_carbons(const Point3& P, const Point3& Q, const Point3& Cm, const Point3& Cn,
                          Tolerance tolerance) {
    EXPECT_NEAR(distance(Cm, P), CO_BOND, tolerance.length);
    EXPECT_NEAR(distance(Cn, Q), CO_BOND, tolerance.length);
    EXPECT_NEAR(distance(Cm, Cn), 1.3, tolerance.length);
    EXPECT_NEAR(angle_deg(Q, P, Cm), 60.0, tolerance.angle);
    EXPECT_NEAR(angle_deg(P, Q, Cn), 60.0, tolerance.angle);
    EXPECT_EQ(Cm.z, 0.0);
    EXPECT_EQ(Cn.z, 0.0);
}

void expect_sound_bridge(const Bridge& b, double hch_deg, Tolerance tolerance) {
    EXPECT_NEAR(distance(b.P, b.Q), OO_DIST, tolerance.length);
    expect_sound_carbons(b.P, b.Q, b.Cm, b.Cn, tolerance);
    const Point3* carbon[4] = {&b.Cm, &b.Cm, &b.Cn, &b.Cn};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(distance(b.H[k], *carbon[k]), CH_BOND, tolerance.length) << "H" << k + 1;
    }
    EXPECT_NEAR(angle_deg(b.H[0], b.Cm, b.H[1]), hch_deg, tolerance.angle);
    EXPECT_NEAR(angle_deg(b.H[2], b.Cn, b.H[3]), hch_deg, tolerance.angle);
    for (int k = 0; k < 4; k += 2) {
        EXPECT_NEAR(b.H[k].x, b.H[k + 1].x, kLastDigit);
        EXPECT_NEAR(b.H[k].y, b.H[k + 1].y, kLastDigit);
        EXPECT_NEAR(b.H[k].z, -b.H[k + 1].z, kLastDigit);
        EXPECT_GT(b.H[k].z, 0.0);
    }
}

}  // namespace qbv::test

#include "support/bridge_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/files.hpp"

namespace qbv::test {

namespace {

// The printed digits: the loop pair's tilts are a hair off a mirror pair. [Å]
constexpr double kLastDigit = 1.0000001e-6;

double in_degrees(double radians) {
    return radians / kDegree;
}

// The z component of the cross product of a and b, seen in the ring plane: positive when b lies
// to the left of a.
double cross_z(const Point3& a, const Point3& b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

void expect_sound_carbons(const Point3& P, const Point3& Q, const Point3& Cm, const Point3& Cn,
                          const Shape& s, Tolerance tolerance) {
    EXPECT_NEAR(distance(Cm, P), s.co_bond, tolerance.length);
    EXPECT_NEAR(distance(Cn, Q), s.co_bond, tolerance.length);
    EXPECT_NEAR(angle_deg(Q, P, Cm), in_degrees(s.bridge_angle), tolerance.angle);
    EXPECT_NEAR(angle_deg(P, Q, Cn), in_degrees(s.bridge_angle), tolerance.angle);
    EXPECT_GT(cross_z(P - Q, Cn - Q), 0.0);
    EXPECT_GT(cross_z(P - Q, Cm - Q), 0.0);
    // Each bond's share along PQ is the adjacent side of its right triangle.
    const double shares = 2 * s.co_bond * std::cos(s.bridge_angle);
    EXPECT_NEAR(distance(Cm, Cn), distance(P, Q) - shares, tolerance.length);
    EXPECT_EQ(Cm.z, 0.0);
    EXPECT_EQ(Cn.z, 0.0);
}

void expect_sound_hydrogens(const Point3& carbon, const Point3& first, const Point3& second,
                            const Shape& s, Tolerance tolerance) {
    EXPECT_NEAR(distance(first, carbon), s.ch_bond, tolerance.length);
    EXPECT_NEAR(distance(second, carbon), s.ch_bond, tolerance.length);
    EXPECT_NEAR(angle_deg(first, carbon, second), in_degrees(s.spread), tolerance.angle);
    // The carbon's outward direction in the ring plane, and each bond split along it, across it
    // and along z.
    const double reach = std::hypot(carbon.x, carbon.y);
    const Point3 out{carbon.x / reach, carbon.y / reach, 0.0};
    const double tilts[2] = {s.tilt, s.tilt + s.spread};
    const Point3* hydrogens[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        const Point3 bond = *hydrogens[k] - carbon;
        const double outward = bond.x * out.x + bond.y * out.y;
        EXPECT_NEAR(cross_z(out, bond), 0.0, tolerance.length) << "hydrogen " << k + 1;
        EXPECT_GT(outward, 0.0) << "hydrogen " << k + 1;
        EXPECT_NEAR(in_degrees(std::atan2(outward, bond.z)), in_degrees(tilts[k]), tolerance.angle)
            << "hydrogen " << k + 1;
    }
}

void expect_sound_bridge(const Bridge& b, const Shape& s, Tolerance tolerance) {
    EXPECT_NEAR(distance(b.P, b.Q), s.oo_dist, tolerance.length);
    expect_sound_carbons(b.P, b.Q, b.Cm, b.Cn, s, tolerance);
    {
        SCOPED_TRACE("on Cm");
        expect_sound_hydrogens(b.Cm, b.H[0], b.H[1], s, tolerance);
    }
    {
        SCOPED_TRACE("on Cn");
        expect_sound_hydrogens(b.Cn, b.H[2], b.H[3], s, tolerance);
    }
}

void expect_mirrored_hydrogens(const Bridge& b) {
    for (int k = 0; k < 4; k += 2) {
        EXPECT_NEAR(b.H[k].x, b.H[k + 1].x, kLastDigit);
        EXPECT_NEAR(b.H[k].y, b.H[k + 1].y, kLastDigit);
        EXPECT_NEAR(b.H[k].z, -b.H[k + 1].z, kLastDigit);
        EXPECT_GT(b.H[k].z, 0.0);
    }
}

}  // namespace qbv::test

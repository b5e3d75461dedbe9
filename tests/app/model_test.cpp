// Bond lengths and angles of whole models, read back from the file as a viewer would read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/constants.hpp"
#include "support/dialogue.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::angle_deg;
using test::distance;
using test::ParsedRecord;

// Coordinates carry six decimals, so distances read back are good to a few 1e-6 Å.
constexpr double kPrinted = 4e-6;            // [Å]
constexpr double kPrintedDeg = 2e-3;         // [degrees]
constexpr double kLastDigit = 1.0000001e-6;  // [Å]

struct Bridge {
    Point3 P, Q, Cm, Cn, H[4];
};

void expect_sound_bridge(const Bridge& b, double hch_deg) {
    EXPECT_NEAR(distance(b.P, b.Q), OO_DIST, kPrinted);
    EXPECT_NEAR(distance(b.Cm, b.P), CO_BOND, kPrinted);
    EXPECT_NEAR(distance(b.Cn, b.Q), CO_BOND, kPrinted);
    EXPECT_NEAR(distance(b.Cm, b.Cn), 1.3, kPrinted);
    EXPECT_NEAR(angle_deg(b.Q, b.P, b.Cm), 60.0, kPrintedDeg);
    EXPECT_NEAR(angle_deg(b.P, b.Q, b.Cn), 60.0, kPrintedDeg);
    const Point3* carbon[4] = {&b.Cm, &b.Cm, &b.Cn, &b.Cn};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(distance(b.H[k], *carbon[k]), CH_BOND, kPrinted) << "H" << k + 1;
    }
    EXPECT_NEAR(angle_deg(b.H[0], b.Cm, b.H[1]), hch_deg, kPrintedDeg);
    EXPECT_NEAR(angle_deg(b.H[2], b.Cn, b.H[3]), hch_deg, kPrintedDeg);
    // The two hydrogens of a carbon are mirror images across the ring plane, to within the last
    // printed digit: the tilts of the loop pair are a hair off a mirror pair.
    for (int k = 0; k < 4; k += 2) {
        EXPECT_NEAR(b.H[k].x, b.H[k + 1].x, kLastDigit);
        EXPECT_NEAR(b.H[k].y, b.H[k + 1].y, kLastDigit);
        EXPECT_NEAR(b.H[k].z, -b.H[k + 1].z, kLastDigit);
        EXPECT_GT(b.H[k].z, 0.0);
    }
}

Bridge bridge_at(const std::vector<ParsedRecord>& r, std::size_t at, const Point3& P,
                 const Point3& Q, bool closing) {
    Bridge b{P, Q, r[at].position, r[at + 1].position, {}};
    if (closing) {
        std::swap(b.Cm, b.Cn);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        b.H[k] = r[at + 2 + k].position;
    }
    return b;
}

TEST(Model, EveryBridgeHasItsBondLengthsAndAngles) {
    for (const int n : {2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 18, 24, 40, 97}) {
        SCOPED_TRACE("count " + std::to_string(n));
        test::ScratchDir dir;
        const test::Outcome out = test::run_dialogue(dir, std::to_string(n) + " n");
        ASSERT_FALSE(out.failure) << *out.failure;
        const auto records = test::parse_records(*out.file);
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), 7U * static_cast<std::size_t>(n));
        // Oxygen i sits at 7 (i - 1) - 6 for i >= 2, oxygen 1 at 0.
        std::vector<Point3> oxygens{(*records)[0].position};
        for (int i = 2; i <= n; ++i) {
            const std::size_t at = 7U * static_cast<std::size_t>(i - 1) - 6U;
            ASSERT_EQ((*records)[at].symbol, "O");
            oxygens.push_back((*records)[at].position);
            expect_sound_bridge(
                bridge_at(*records, at + 1, oxygens[oxygens.size() - 2], oxygens.back(), false),
                110.0);
        }
        for (const Point3& o : oxygens) {
            EXPECT_EQ(o.z, 0.0);
        }
        expect_sound_bridge(
            bridge_at(*records, records->size() - 6, oxygens.back(), oxygens.front(), true), 90.0);
    }
}

}  // namespace
}  // namespace qbv

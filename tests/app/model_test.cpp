// Bond lengths and angles of whole models, read back from the file as a viewer would read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/constants.hpp"
#include "support/bridge_checks.hpp"
#include "support/dialogue.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::Bridge;
using test::ParsedRecord;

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
            test::expect_sound_bridge(
                bridge_at(*records, at + 1, oxygens[oxygens.size() - 2], oxygens.back(), false),
                110.0, test::kPrinted);
        }
        for (const Point3& o : oxygens) {
            EXPECT_EQ(o.z, 0.0);
        }
        test::expect_sound_bridge(
            bridge_at(*records, records->size() - 6, oxygens.back(), oxygens.front(), true), 90.0,
            test::kPrinted);
    }
}

}  // namespace
}  // namespace qbv

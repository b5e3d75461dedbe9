// Bond lengths and angles of whole models, read back from the file as a viewer would read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/crown.hpp"
#include "support/bridge_checks.hpp"
#include "support/dialogue.hpp"
#include "support/files.hpp"
#include "support/walked_crown.hpp"

namespace qbv {
namespace {

using test::Bridge;

TEST(Model, EveryBridgeHasItsBondLengthsAndAngles) {
    for (const int n : {2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 18, 24, 40, 97}) {
        SCOPED_TRACE("count " + std::to_string(n));
        test::ScratchDir dir;
        const test::Outcome out = test::run_dialogue(dir, std::to_string(n) + " n");
        ASSERT_FALSE(out.failure) << *out.failure;
        const auto records = test::parse_records(*out.file);
        ASSERT_TRUE(records);
        // Where each atom is in the file, from the walk the program writes it by.
        const test::WalkedCrown walked = test::walk_whole(Crown{static_cast<float>(n), ""});
        ASSERT_EQ(records->size(), walked.atoms.size());
        const auto at = [&records](std::size_t record) { return records->at(record).position; };
        for (const std::size_t o : walked.oxygens) {
            ASSERT_EQ((*records)[o].symbol, "O");
            EXPECT_EQ(at(o).z, 0.0);
        }
        ASSERT_EQ(walked.bridges.size(), static_cast<std::size_t>(n));
        for (std::size_t j = 0; j < walked.bridges.size(); ++j) {
            // Bridge j joins oxygen j + 1 to the next one round the ring, the last to the first.
            const test::WalkedBridge& w = walked.bridges[j];
            const Bridge b{at(walked.oxygens[j]),
                           at(walked.oxygens[(j + 1) % walked.oxygens.size()]),
                           at(w.Cm),
                           at(w.Cn),
                           {at(w.H[0]), at(w.H[1]), at(w.H[2]), at(w.H[3])}};
            const bool closing = j + 1 == walked.bridges.size();
            test::expect_sound_bridge(b, closing ? test::kModelClosing : test::kModelLoop,
                                      test::kPrinted);
            test::expect_mirrored_hydrogens(b);
        }
    }
}

}  // namespace
}  // namespace qbv

#include "output/trace.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/files.hpp"

namespace qbv {
namespace {

// The trace of the first bridge of a four-oxygen ring, with the values its carbons and azimuths
// print as: y before x, Cm and omega first, each number followed by a space.
TEST(WriteTrace, TwoLinesYBeforeXCmFirst) {
    test::ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "trace.txt").string().c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    {
        TextSink console(stream);
        BridgeCarbons carbons{{-1.448889, 2.368128, 0.0}, {-2.368128, 1.448889, 0.0}};
        BridgeHydrogens h{};
        h.omega = 2.119868;
        h.chi = 2.592521;
        write_trace(console, carbons, h);
        console.flush();
    }
    std::fclose(stream);
    EXPECT_EQ(test::read_bytes(dir / "trace.txt"),
              "yCm=2.368128 \txCm=-1.448889 \tomega=2.119868 \n"
              "yCn=1.448889 \txCn=-2.368128 \tchi=2.592521 \n");
}

}  // namespace
}  // namespace qbv

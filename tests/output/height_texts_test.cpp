#include "output/height_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/files.hpp"

namespace qbv {
namespace {

using test::printf_fixed;

// Each height comes out as "%f" has it, whether it is converted or copied: the plane and a
// hydrogen's heights over and over, zero against negative zero, more different heights than are
// kept (each then converted again in turn), ties, and numbers too long to keep.
TEST(HeightTexts, EveryHeightAsPrintfWritesIt) {
    const std::vector<double> heights = {
        0.0,
        0.0,
        0.9010672575273927,
        -0.90106723767139207,
        0.0,
        0.9010672575273927,
        -0.0,
        0.0,
        -0.0,
        0.0000005,
        0.0000015,
        0.0000005,
        1.5,
        -2.5,
        3.25,
        -4.125,
        5.0625,
        6.03125,
        0.0,
        1.5,
        0.9010672575273927,
        12345678.9999995,
        1e20,
        1e20,
        -1e300,
        12345678.9999995,
    };
    HeightTexts texts;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        // Room for the longest number, filled with a mark that a text too short would show.
        std::string out(kMaxFixedChars + 1, '#');
        char* end = texts.put(out.data(), heights[k]);
        EXPECT_EQ(std::string(out.data(), end), printf_fixed(heights[k])) << "height " << k;
    }
}

}  // namespace
}  // namespace qbv

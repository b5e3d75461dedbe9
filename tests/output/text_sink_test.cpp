#include "output/text_sink.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "support/files.hpp"

namespace qbv {
namespace {

std::string fixed(double value) {
    char text[kMaxFixedChars];
    return std::string(text, format_fixed(text, value));
}

TEST(FormatFixed, PrintsLikePrintfIncludingSignedZeroAndTies) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {-1e-10, "-0.000000"},
        {2.5e-10, "0.000000"},
        {1.979899, "1.979899"},
        {-2.368128, "-2.368128"},
        {0.0078125, "0.007812"},
        {-0.0078125, "-0.007812"},
        {0.0234375, "0.023438"},
        {1.5078125, "1.507812"},
        {0.9999995, "1.000000"},
        {0.99999949, "0.999999"},
        {445633.1234565, "445633.123457"},
        {1e6, "1000000.000000"},
        {3.1415926535, "3.141593"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixed(c.value), c.text) << c.text;
        EXPECT_EQ(fixed(c.value), test::printf_fixed(c.value)) << c.text;
    }
}

// The C library this program is built with rounds an exact tie to even, like glibc and MinGW's
// own printf; the C runtimes of Wine and older Windows round it up (0.007813).
TEST(FormatFixed, CLibraryRoundsExactTiesToEven) {
    EXPECT_EQ(test::printf_fixed(0.0078125), "0.007812");
    EXPECT_EQ(test::printf_fixed(-0.0234375), "-0.023438");
}

TEST(FormatFixed, AgreesWithPrintfOnRandomCoordinates) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> coordinate(-500000.0, 500000.0);
    std::uniform_real_distribution<double> residue(-1e-6, 1e-6);
    for (int k = 0; k < 20000; ++k) {
        const double a = coordinate(random);
        const double b = residue(random);
        ASSERT_EQ(fixed(a), test::printf_fixed(a)) << a;
        ASSERT_EQ(fixed(b), test::printf_fixed(b)) << b;
    }
}

TEST(TextSink, CollectsTextAndNumbersInOrder) {
    test::ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "out.txt").string().c_str(), "wb");
    {
        TextSink sink(stream);
        sink.text("yCm=");
        sink.fixed(-1.448889);
        sink.text(" \t");
        // More than the buffer holds, so that it is written out in pieces.
        for (int k = 0; k < 20000; ++k) {
            sink.fixed(k);
        }
        sink.flush();
        EXPECT_FALSE(sink.failed());
    }
    std::fclose(stream);
    const std::string text = test::read_bytes(dir / "out.txt");
    EXPECT_EQ(text.substr(0, 32), "yCm=-1.448889 \t0.0000001.0000002");
    const std::string last = "19998.00000019999.000000";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

#ifdef __linux__
TEST(TextSink, RemembersTheFirstFailedWrite) {
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    TextSink sink(stream);
    sink.text("Na");
    EXPECT_FALSE(sink.failed());
    sink.flush();
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(sink.error(), ENOSPC);
    std::fclose(stream);
}
#endif

}  // namespace
}  // namespace qbv

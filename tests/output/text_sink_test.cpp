#include "output/text_sink.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "output/fixed.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

TEST(TextSink, CollectsTextAndNumbersInOrder) {
    test::ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "out.txt").string().c_str(), "wb");
    {
        TextSink sink(stream);
        sink.text("yCm=");
        sink.commit(format_fixed(sink.reserve(kMaxFixedChars), -1.448889));
        sink.text(" \t");
        // More than twice what the buffer holds (60000 numbers of 8 to 12 bytes), so that it is
        // written out in pieces.
        for (int k = 0; k < 60000; ++k) {
            sink.commit(format_fixed(sink.reserve(kMaxFixedChars), k));
        }
        sink.flush();
        EXPECT_FALSE(sink.failed());
    }
    std::fclose(stream);
    const std::string text = test::read_bytes(dir / "out.txt");
    EXPECT_EQ(text.substr(0, 32), "yCm=-1.448889 \t0.0000001.0000002");
    EXPECT_GT(text.size(), 2 * TextSink::kCapacity);
    // Nothing lost, doubled or reordered where one buffer ends and the next begins.
    std::string expected = "yCm=-1.448889 \t";
    for (int k = 0; k < 60000; ++k) {
        expected += test::printf_fixed(k);
    }
    EXPECT_TRUE(text == expected) << text.size() << " bytes, " << expected.size() << " expected";
}

// Whether the console's last text left a line open, as a prompt does, before and after the
// buffer is handed to the stream.
TEST(TextSink, KnowsWhetherTheLastTextLeftALineOpen) {
    test::ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "out.txt").string().c_str(), "wb");
    TextSink sink(stream);
    EXPECT_FALSE(sink.line_open());
    sink.text("Enter Number of oxygen:");
    EXPECT_TRUE(sink.line_open());
    sink.flush();
    EXPECT_TRUE(sink.line_open());
    sink.text("yCn=1.448889 \n");
    EXPECT_FALSE(sink.line_open());
    sink.flush();
    EXPECT_FALSE(sink.line_open());
    sink.text(std::string(TextSink::kCapacity + 1, 'y'));  // past the buffer, written straight
    EXPECT_TRUE(sink.line_open());
    std::fclose(stream);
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

// A text longer than the buffer goes to the stream at once, and so does its failure.
TEST(TextSink, TextPastTheBufferFailsAsItIsWritten) {
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    TextSink sink(stream);
    sink.text(std::string(TextSink::kCapacity + 1, 'y'));
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(sink.error(), ENOSPC);
    std::fclose(stream);
}
#endif

}  // namespace
}  // namespace qbv

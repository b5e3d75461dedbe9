#include "output/text_sink.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

#include "app/stream_sink.hpp"
#include "output/fixed.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

TEST(TextSink, CollectsTextAndNumbersInOrder) {
    test::ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "out.txt").string().c_str(), "wb");
    {
        StreamSink sink_out(stream);
        TextSink sink(sink_out);
        sink.text("yCm=");
        sink.keep(format_fixed(sink.reserve(kMaxFixedChars), -1.448889));
        sink.text(" \t");
        // More than twice what the buffer holds (60000 numbers of 8 to 12 bytes), so that it is
        // written out in pieces.
        for (int k = 0; k < 60000; ++k) {
            sink.keep(format_fixed(sink.reserve(kMaxFixedChars), k));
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
    StreamSink sink_out(stream);
    TextSink sink(sink_out);
    EXPECT_FALSE(sink.line_open());
    sink.text("Enter Number of oxygen:");
    EXPECT_TRUE(sink.line_open());
    sink.flush();
    EXPECT_TRUE(sink.line_open());
    sink.text("yCn=1.448889 \n");
    EXPECT_FALSE(sink.line_open());
    sink.flush();
    EXPECT_FALSE(sink.line_open());
    // Lines enough to fill the first buffer, which is then written out on its own, the last left
    // open.
    const std::string line(TextSink::kMaxReserve - 1, 'y');
    for (std::size_t k = 0; k <= TextSink::kFirstCapacity / line.size(); ++k) {
        sink.text(line);
        sink.text("\n");
    }
    sink.text("Enter center Metal(Na,Ca,K etc...):");
    EXPECT_TRUE(sink.line_open());
    sink.flush();
    EXPECT_TRUE(sink.line_open());
    std::fclose(stream);
}

#ifdef __linux__
TEST(TextSink, RemembersTheFirstFailedWrite) {
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    StreamSink sink_out(stream);
    TextSink sink(sink_out);
    sink.text("Na");
    EXPECT_FALSE(sink.failed());
    sink.flush();
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(sink.error(), ENOSPC);
    std::fclose(stream);
}

// Text past what the buffer holds sends the full buffer to the stream at once, and its failure is
// known then, before any flush.
TEST(TextSink, TextPastTheBufferFailsAsItIsWritten) {
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    StreamSink sink_out(stream);
    TextSink sink(sink_out);
    const std::string text(TextSink::kMaxReserve, 'y');
    for (std::size_t k = 0; k < TextSink::kFirstCapacity / text.size(); ++k) {
        sink.text(text);
    }
    EXPECT_FALSE(sink.failed());
    sink.text("y");
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(sink.error(), ENOSPC);
    std::fclose(stream);
}
#endif

}  // namespace
}  // namespace qbv

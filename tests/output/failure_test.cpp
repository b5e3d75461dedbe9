/*
 * Checks the exact text of failure messages, and how the names quoted in them are escaped and
 * shortened.
 */
#include "output/failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace qbv {
namespace {

TEST(Cannot, SpellsTheDoingThePathAndTheSystemsReason) {
    EXPECT_STREQ(cannot("replace", "001.xyz", ENOENT).what(),
                 "cannot replace '001.xyz': no such file or directory");
    EXPECT_STREQ(cannot("write to standard output", EPIPE).what(),
                 "cannot write to standard output: broken pipe");
    // Error number 0 still gets a reason, and a newline in the path cannot split the message.
    EXPECT_STREQ(cannot("write", "a\nb", 0).what(), "cannot write 'a\\x0ab': unknown error");
}

TEST(Quoted, EscapesControlBytesAndCutsWhereAsked) {
    EXPECT_EQ(quoted("Sodium", 40, true), "'Sodium'");
    // The length 8 carries the string past its zero byte; quote and backslash stay unescaped.
    EXPECT_EQ(quoted(std::string("a\0b\n'\\\x7f\xe9", 8), 40, true), "'a\\x00b\\x0a'\\\\x7f\\xe9'");
    // The limit excludes quotes and dots: 41 bytes are cut, 40 stay whole.
    EXPECT_EQ(quoted(std::string(41, 'y'), 40, true), "'" + std::string(40, 'y') + "...'");
    EXPECT_EQ(quoted(std::string(40, 'y'), 40, true), "'" + std::string(40, 'y') + "'");
    // A path is shown whole, its bytes outside ASCII as they are.
    EXPECT_EQ(quoted_path("C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz"),
              "'C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz'");
}

}  // namespace
}  // namespace qbv

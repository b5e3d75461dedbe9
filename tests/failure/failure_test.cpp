#include "failure/failure.hpp"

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
    EXPECT_STREQ(cannot("write", "a\nb", 0).what(), "cannot write 'a\\x0ab': unknown error");
}

TEST(Escaped, ShowsControlBytesAsHexAndBytesOutsideAsciiWhereAsked) {
    EXPECT_EQ(escaped("Sodium", true), "Sodium");
    EXPECT_EQ(escaped(std::string("a\0b\n'\\\x7f\xe9", 8), true), "a\\x00b\\x0a'\\\\x7f\\xe9");
    EXPECT_EQ(escaped(std::string("\x1f \x7e\x7f\x80\xff", 6), false), "\\x1f ~\\x7f\x80\xff");
    EXPECT_EQ(escaped("", true), "");
}

TEST(QuotedPath, ShowsTheWholeNameInQuotesItsControlBytesEscaped) {
    // A path is shown whole, its bytes outside ASCII as they are.
    EXPECT_EQ(quoted_path("C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz"),
              "'C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz'");
    EXPECT_EQ(quoted_path(std::string(300, 'd') + "/\t001.xyz"),
              "'" + std::string(300, 'd') + "/\\x09001.xyz'");
}

}  // namespace
}  // namespace qbv

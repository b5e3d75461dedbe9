#include "failure/failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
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

// A run that runs out of memory says so in words of its own; any other failure says its message.
TEST(MessageOf, NamesOutOfMemoryAndOtherwiseTheFailuresOwnMessage) {
    EXPECT_STREQ(message_of(std::bad_alloc()), "out of memory");
    EXPECT_STREQ(message_of(Failure("the metal symbol must be 1 to 3 characters")),
                 "the metal symbol must be 1 to 3 characters");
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

struct PathCase {
    const char* name;
    std::string path;
    std::string shown;  // between the quotes
};

TEST(QuotedPath, ShowsAsHexEveryByteThatIsNoPrintableUtf8) {
    const PathCase cases[] = {
        {"plain", "models/001.xyz", "models/001.xyz"},
        {"accents_and_greek", "\xc3\xa9t\xc3\xa9/\xce\xb1\xce\xb2.xyz",
         "\xc3\xa9t\xc3\xa9/\xce\xb1\xce\xb2.xyz"},
        {"cjk_and_emoji", "\xe7\x8e\x8b\xf0\x9f\xa7\xaa", "\xe7\x8e\x8b\xf0\x9f\xa7\xaa"},
        {"escape_and_delete", "a\x1b[2Jb\x7f", "a\\x1b[2Jb\\x7f"},
        {"nul", std::string("a\0b", 3), "a\\x00b"},
        // C1 controls: CSI raw, and as UTF-8; the last C1 and the first character after them.
        {"c1_raw",
         "a\x9b"
         "31mb",
         "a\\x9b31mb"},
        {"c1_utf8",
         "a\xc2\x9b"
         "31mb",
         "a\\xc2\\x9b31mb"},
        {"c1_first_and_last", "\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},
        // What turns the direction of text: marks, embeddings, overrides, isolates; the
        // characters just beside each range stay.
        {"right_to_left_override",
         "gpj.\xe2\x80\xae"
         "exe",
         "gpj.\\xe2\\x80\\xaeexe"},
        {"marks", "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
        {"embeddings_ends", "\xe2\x80\xaa\xe2\x80\xae", "\\xe2\\x80\\xaa\\xe2\\x80\\xae"},
        {"isolates_ends", "\xe2\x81\xa6\xe2\x81\xa9", "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
        {"beside_the_ranges",
         "\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
         "\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        // No UTF-8: stray, cut short, overlong, a surrogate, past U+10FFFF, never a lead byte.
        {"stray_continuation", "a\x80z", "a\\x80z"},
        {"cut_short_at_end", "a\xe2\x80", "a\\xe2\\x80"},
        {"cut_short_by_ascii", "\xe2\x80z", "\\xe2\\x80z"},
        {"overlong_slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"overlong_three_bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"overlong_four_bytes", "\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"last_before_surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
        {"past_the_last_character", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"last_character", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"no_lead_byte", "\xf5\x80\x80\x80\xff", "\\xf5\\x80\\x80\\x80\\xff"},
        {"smallest_of_each_length", "\xc2\xa0\xe0\xa0\x80\xf0\x90\x80\x80",
         "\xc2\xa0\xe0\xa0\x80\xf0\x90\x80\x80"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoted_path(c.path), "'" + c.shown + "'");
    }
}

TEST(Escaped, AnAnswerShowsEveryByteOutsideAsciiAsHexAsBefore) {
    // Printable UTF-8 in an answer is no symbol and no count: it is shown byte by byte.
    EXPECT_EQ(escaped("\xc3\xa9\xe2\x80\xae", true), "\\xc3\\xa9\\xe2\\x80\\xae");
}

}  // namespace
}  // namespace qbv

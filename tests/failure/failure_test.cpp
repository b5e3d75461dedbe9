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
        // Every other format character, the line and paragraph separators and the Hangul
        // fillers, each drawn as nothing (the ends of each range), a combining mark at the
        // start, which has no letter to go with, of each block of such marks; and printable
        // text beside the ranges, which stays readable.
        {"soft_hyphen", "a\xc2\xadz", "a\\xc2\\xadz"},
        {"zero_width_space_and_joiners", "a\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8dz",
         "a\\xe2\\x80\\x8b\\xe2\\x80\\x8c\\xe2\\x80\\x8dz"},
        {"word_joiner_and_invisible_plus", "a\xe2\x81\xa0\xe2\x81\xa4z",
         "a\\xe2\\x81\\xa0\\xe2\\x81\\xa4z"},
        {"deprecated_format_ends", "\xe2\x81\xaa\xe2\x81\xaf", "\\xe2\\x81\\xaa\\xe2\\x81\\xaf"},
        {"byte_order_mark",
         "\xef\xbb\xbf"
         "001.xyz",
         "\\xef\\xbb\\xbf001.xyz"},
        {"line_and_paragraph_separators", "a\xe2\x80\xa8\xe2\x80\xa9z",
         "a\\xe2\\x80\\xa8\\xe2\\x80\\xa9z"},
        {"hangul_fillers", "\xe1\x85\x9f\xe1\x85\xa0\xe3\x85\xa4\xef\xbe\xa0",
         "\\xe1\\x85\\x9f\\xe1\\x85\\xa0\\xe3\\x85\\xa4\\xef\\xbe\\xa0"},
        {"arabic_number_sign_and_end_of_ayah", "\xd8\x80\xd8\x85\xdb\x9d\xe0\xa2\x90\xe0\xa3\xa2",
         "\\xd8\\x80\\xd8\\x85\\xdb\\x9d\\xe0\\xa2\\x90\\xe0\\xa3\\xa2"},
        {"syriac_and_mongolian", "\xdc\x8f\xe1\xa0\x8e", "\\xdc\\x8f\\xe1\\xa0\\x8e"},
        {"interlinear_annotation", "\xef\xbf\xb9\xef\xbf\xbb", "\\xef\\xbf\\xb9\\xef\\xbf\\xbb"},
        {"kaithi_and_egyptian", "\xf0\x91\x82\xbd\xf0\x91\x83\x8d\xf0\x93\x90\xb0\xf0\x93\x90\xb8",
         "\\xf0\\x91\\x82\\xbd\\xf0\\x91\\x83\\x8d\\xf0\\x93\\x90\\xb0\\xf0\\x93\\x90\\xb8"},
        {"tags", "\xf3\xa0\x80\x81\xf3\xa0\x80\xa0\xf3\xa0\x81\xbf",
         "\\xf3\\xa0\\x80\\x81\\xf3\\xa0\\x80\\xa0\\xf3\\xa0\\x81\\xbf"},
        {"musical_and_shorthand",
         "\xf0\x9d\x85\xb3\xf0\x9d\x85\xba\xf0\x9b\xb2\xa0\xf0\x9b\xb2\xa3",
         "\\xf0\\x9d\\x85\\xb3\\xf0\\x9d\\x85\\xba\\xf0\\x9b\\xb2\\xa0\\xf0\\x9b\\xb2\\xa3"},
        {"combining_mark_at_the_start",
         "\xcc\x81"
         "001.xyz",
         "\\xcc\\x81001.xyz"},
        {"combining_mark_after_a_letter", "e\xcc\x81.xyz", "e\xcc\x81.xyz"},
        {"a_combining_mark_of_each_block_at_the_start", "\xcd\xaf", "\\xcd\\xaf"},
        {"combining_marks_for_symbols_at_the_start", "\xe2\x83\x9d", "\\xe2\\x83\\x9d"},
        {"extended_combining_marks_at_the_start", "\xe1\xaa\xb0", "\\xe1\\xaa\\xb0"},
        {"supplementary_combining_marks_at_the_start", "\xe1\xb7\xbf", "\\xe1\\xb7\\xbf"},
        {"half_marks_at_the_start", "\xef\xb8\xa0", "\\xef\\xb8\\xa0"},
        {"beside_the_ranges",
         "\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xa5\xd8\x8c\xe3\x85\xa3\xef\xbe\xa1\xe1\x85\xa1\xc2\xac"
         "\xc2\xae\xe2\x80\x8a",
         "\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xa5\xd8\x8c\xe3\x85\xa3\xef\xbe\xa1\xe1\x85\xa1\xc2\xac"
         "\xc2\xae\xe2\x80\x8a"},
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

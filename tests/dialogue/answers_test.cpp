#include "dialogue/answers.hpp"
#include "dialogue/byte_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "failure/failure.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

// An input file for a reader, open for the length of a test.
class Input {
public:
    Input(const test::ScratchDir& dir, const std::string& bytes) {
        test::write_bytes(dir / "in.txt", bytes);
        stream_ = std::fopen((dir / "in.txt").string().c_str(), "rb");
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { std::fclose(stream_); }
    std::FILE* stream() const { return stream_; }

private:
    std::FILE* stream_;
};

// One call on the reader: next(limit, keep), or unread(tail) when a tail is given; then the
// token expected (its kept bytes), "cut" when it was longer than the limit, or none at the end
// of input.
struct Step {
    std::size_t limit;
    std::optional<std::string> token;
    bool cut = false;
    const char* unread = nullptr;
    std::size_t keep = std::string::npos;
};

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<Step> steps;
};

// A token in a message: its first 40 bytes at most, control bytes and bytes outside ASCII
// escaped, and "..." where it was cut.
TEST(QuotedToken, EscapesEveryByteOutsidePrintableAsciiAndCutsPast40Bytes) {
    EXPECT_EQ(quoted_token("Sodium"), "'Sodium'");
    EXPECT_EQ(quoted_token(std::string("a\0b\n'\\\x7f\xe9", 8)), "'a\\x00b\\x0a'\\\\x7f\\xe9'");
    EXPECT_EQ(quoted_token(std::string(41, 'y')), "'" + std::string(40, 'y') + "...'");
    EXPECT_EQ(quoted_token(std::string(40, 'y')), "'" + std::string(40, 'y') + "'");
    // Cut at 40 bytes of the token, not of its escaped text.
    EXPECT_EQ(quoted_token(std::string(39, 'y') + "\t\t"),
              "'" + std::string(39, 'y') + "\\x09...'");
    EXPECT_EQ(quoted_token(""), "''");
}

TEST(TokenReader, SplitsAtWhiteSpaceCutsAtTheLimitAndTakesBackTails) {
    const ReaderCase cases[] = {
        {"separators", " \t\n4\r\ny\v\fNa\n", {{9, "4"}, {9, "y"}, {9, "Na"}, {9, std::nullopt}}},
        {"empty", "", {{9, std::nullopt}, {9, std::nullopt}}},
        {"only_space", " \n\t ", {{9, std::nullopt}}},
        {"no_final_line_end", "6 y K", {{9, "6"}, {9, "y"}, {9, "K"}, {9, std::nullopt}}},
        // Reading stops at the limit, and the rest of the token is what comes next.
        {"cut", "abcdefgh K", {{3, "abc", true}, {9, "defgh"}, {9, "K"}}},
        {"exactly_the_limit", "abc K", {{3, "abc"}, {3, "K"}}},
        // A tail handed back is the next token, itself cut at the next limit.
        {"unread_tail", "4yes Na", {{9, "4yes"}, {0, {}, false, "yes"}, {9, "yes"}, {9, "Na"}}},
        {"unread_tail_cut", "x", {{0, {}, false, "abcdef"}, {3, "abc", true}, {9, "x"}}},
        {"nul_bytes", std::string("a\0b c", 5), {{9, std::string("a\0b", 3)}, {9, "c"}}},
        // Only the first bytes are kept, whatever the length read.
        {"kept", "abcdefgh K", {{9, "ab", false, nullptr, 2}, {9, "K"}}},
        {"kept_and_cut", "abcdefgh K", {{4, "ab", true, nullptr, 2}, {9, "efgh"}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        Input in(dir, c.input);
        StreamSource source(in.stream());
        TokenReader reader(source);
        for (const Step& step : c.steps) {
            if (step.unread != nullptr) {
                reader.unread(step.unread);
                continue;
            }
            Token token;
            const Read read = reader.next(token, step.limit, std::min(step.keep, step.limit));
            ASSERT_EQ(read, step.token ? Read::token : Read::end);
            if (step.token) {
                EXPECT_EQ(token.text, *step.token);
                EXPECT_EQ(token.cut, step.cut) << token.text;
            }
        }
    }
}

// White space before an answer is bounded like the answer itself: 1 MiB of it is read, one byte
// more is refused before any further byte is read.
TEST(TokenReader, ReadsAtMostAMebibyteOfWhiteSpaceBeforeAToken) {
    for (const std::size_t blanks : {kMaxAnswerBytes, kMaxAnswerBytes + 1}) {
        test::ScratchDir dir;
        Input in(dir, std::string(blanks, ' ') + "y");
        StreamSource source(in.stream());
        TokenReader reader(source);
        Token token;
        const Read read = reader.next(token, 9, 9);
        if (blanks == kMaxAnswerBytes) {
            EXPECT_EQ(read, Read::token);
            EXPECT_EQ(token.text, "y");
        } else {
            EXPECT_EQ(read, Read::blank_only);
            EXPECT_EQ(std::fgetc(in.stream()), 'y') << "read past the refused white space";
        }
    }
}

struct StartCase {
    const char* name;
    std::string input;
    std::optional<std::string> first;  // the first token then, or none at the end of input
    std::optional<std::string> refusal;
};

// What a text editor may put before the answers: a UTF-8 byte-order mark, skipped; UTF-16 text,
// with or without its mark, refused by name; anything else read as it is.
TEST(TokenReader, SkipsAUtf8ByteOrderMarkAndRefusesUtf16) {
    using namespace std::string_literals;
    const std::string mark = "\xef\xbb\xbf";
    const std::string save = "; save the answers file as UTF-8 or ANSI";
    const StartCase cases[] = {
        {"utf8_mark", mark + "6 y K", "6", std::nullopt},
        {"utf8_mark_alone", mark, std::nullopt, std::nullopt},
        {"utf8_mark_then_line_end", mark + "\n6", "6", std::nullopt},
        {"two_utf8_marks", mark + mark + "6", mark + "6", std::nullopt},
        {"part_of_a_mark", mark.substr(0, 2) + "6 y", mark.substr(0, 2) + "6", std::nullopt},
        {"first_byte_of_a_mark", mark.substr(0, 1), mark.substr(0, 1), std::nullopt},
        {"no_mark", "6 y K", "6", std::nullopt},
        {"one_byte", "6", "6", std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
        {"mark_after_white_space", " " + mark + "6", mark + "6", std::nullopt},
        {"zeros", "\0\0\0\0"s, "\0\0\0\0"s, std::nullopt},
        {"utf16_le_mark", "\xff\xfe"s + "6\0"s, std::nullopt,
         "standard input is UTF-16 LE text (it begins '\\xff\\xfe')" + save},
        {"utf16_be_mark", "\xfe\xff"s + "\0"s + "6", std::nullopt,
         "standard input is UTF-16 BE text (it begins '\\xfe\\xff')" + save},
        {"utf16_le", "6\0 \0"s, std::nullopt,
         "standard input is UTF-16 LE text (it begins '6\\x00')" + save},
        {"utf16_le_line_end", "\n\0"s + "6\0"s, std::nullopt,
         "standard input is UTF-16 LE text (it begins '\\x0a\\x00')" + save},
        {"utf16_be", "\0"s + "6\0 "s, std::nullopt,
         "standard input is UTF-16 BE text (it begins '\\x006')" + save},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        Input in(dir, c.input);
        StreamSource source(in.stream());
        TokenReader reader(source);
        try {
            reader.skip_byte_order_mark();
        } catch (const Failure& failure) {
            EXPECT_EQ(c.refusal, std::string(failure.what()));
            continue;
        }
        EXPECT_FALSE(c.refusal) << "accepted";
        Token token;
        const Read read = reader.next(token, 9, 9);
        ASSERT_EQ(read, c.first ? Read::token : Read::end);
        if (c.first) {
            EXPECT_EQ(token.text, *c.first);
        }
    }
}

TEST(TokenReader, DropsTheRestOfTheLineOfTheLastToken) {
    test::ScratchDir dir;
    Input in(dir,
             "six y K\n4\n\nNa\n"
             "abcdef g\nh\n"
             "4yes Na\nK");
    StreamSource source(in.stream());
    TokenReader reader(source);
    Token token;
    ASSERT_EQ(reader.next(token, 9, 9), Read::token);
    EXPECT_EQ(token.text, "six");
    EXPECT_EQ(reader.lines_started(), 1U);
    reader.skip_line();
    ASSERT_EQ(reader.next(token, 9, 9), Read::token);
    EXPECT_EQ(token.text, "4");
    EXPECT_EQ(reader.lines_started(), 2U);
    // The token ended the line: nothing more is dropped.
    reader.skip_line();
    ASSERT_EQ(reader.next(token, 9, 9), Read::token);
    EXPECT_EQ(token.text, "Na");
    EXPECT_EQ(reader.lines_started(), 4U);
    reader.skip_line();
    // A token cut at its limit: the rest of it goes with the line.
    ASSERT_EQ(reader.next(token, 3, 3), Read::token);
    EXPECT_TRUE(token.cut);
    reader.skip_line();
    ASSERT_EQ(reader.next(token, 9, 9), Read::token);
    EXPECT_EQ(token.text, "h");
    reader.skip_line();
    // A tail handed back goes too.
    ASSERT_EQ(reader.next(token, 9, 9), Read::token);
    reader.unread("yes");
    reader.skip_line();
    ASSERT_EQ(reader.next(token, 9, 9), Read::token);
    EXPECT_EQ(token.text, "K");
    reader.skip_line();
    EXPECT_EQ(reader.next(token, 9, 9), Read::end);
}

struct CountCase {
    std::string typed;
    float count;
};

// The edges of what is accepted, and what "%f" makes of the typing.
TEST(ReadCount, AcceptsEveryWayOfWritingACountInRange) {
    const CountCase cases[] = {
        {"1000000", 1e6F},
        {"1e6", 1e6F},
        {"1000000.01", 1e6F},  // single precision rounds it to the limit itself
        {"1.0000001", 1.00000012F},
        {"+6", 6.0F},
        {"0x1p3", 8.0F},
        {std::string(254, '0') + "4", 4.0F},  // the longest count token read, 255 characters
    };
    for (const CountCase& c : cases) {
        test::ScratchDir dir;
        Input in(dir, c.typed + " n");
        StreamSource source(in.stream());
        TokenReader reader(source);
        EXPECT_EQ(read_count_answer(reader).count, c.count) << c.typed;
    }
}

TEST(ReadCount, LeavesWhatFollowsTheNumberForTheNextAnswer) {
    test::ScratchDir dir;
    Input in(dir, "4yes Na");
    StreamSource source(in.stream());
    TokenReader reader(source);
    EXPECT_EQ(read_count_answer(reader).count, 4.0F);
    EXPECT_TRUE(asks_for_metal(read_answer(reader)));
    EXPECT_EQ(read_symbol(reader), "Na");
}

// What the C library's own formatted input makes of the dialogue: the count by "%f", the answer
// by "%255s" and the symbol by "%3s", each from where the one before stopped.
struct ScanfReading {
    int counted;  // what fscanf returned for the count
    float count;
    std::string answer;
    std::string symbol;
};

ScanfReading scanf_reading(const test::ScratchDir& dir, const std::string& input) {
    Input in(dir, input);
    ScanfReading r{0, 0.0F, {}, {}};
    char answer[256] = {};
    char symbol[4] = {};
    // NOLINTNEXTLINE(cert-err34-c): the very conversion whose reading is the reference
    r.counted = std::fscanf(in.stream(), "%f", &r.count);
    if (std::fscanf(in.stream(), "%255s", answer) == 1) {
        r.answer = answer;
    }
    if (std::fscanf(in.stream(), "%3s", symbol) == 1) {
        r.symbol = symbol;
    }
    return r;
}

// An exponent or binary exponent with no digits: "%f" takes the characters that could still
// begin a number ("6e", "6e+", "0x6p") as the count's and converts what they hold, 6, so the
// next token is the answer y. A reader that stopped after the 6 would make "e" the answer, and
// the metal would be dropped without a word. (Strict ISO C calls these a matching failure, as
// musl does; glibc and MinGW-w64's C99 input both read 6, and the program reads as they do.)
TEST(ReadCount, TakesAnExponentWithoutDigitsAsPartOfTheCount) {
    for (const std::string typed : {"6e", "6e+", "6E-", "0x6p", "0x6P+", "6.e"}) {
        SCOPED_TRACE(typed);
        const std::string input = typed + " y K";
        test::ScratchDir dir;
        const ScanfReading c_library = scanf_reading(dir, input);
        EXPECT_EQ(c_library.counted, 1);
        EXPECT_EQ(c_library.count, 6.0F);
        EXPECT_EQ(c_library.answer, "y");
        EXPECT_EQ(c_library.symbol, "K");

        Input in(dir, input);
        StreamSource source(in.stream());
        TokenReader reader(source);
        EXPECT_EQ(read_count_answer(reader).count, 6.0F);
        EXPECT_TRUE(asks_for_metal(read_answer(reader)));
        EXPECT_EQ(read_symbol(reader), "K");
    }
}

TEST(ReadSymbol, AcceptsOneToThreePrintableAsciiCharacters) {
    for (const char* symbol : {"K", "Na", "Uue", "X+", "~!}"}) {
        test::ScratchDir dir;
        Input in(dir, symbol);
        StreamSource source(in.stream());
        TokenReader reader(source);
        EXPECT_EQ(read_symbol(reader), symbol);
    }
}

}  // namespace
}  // namespace qbv

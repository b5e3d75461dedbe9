// The console dialogue's answers: white-space-delimited tokens read from standard input, and the
// rules that accept or refuse each of them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "failure/failure.hpp"
#include "output/element_symbol.hpp"

namespace qbv {

// What the console shows before each answer, after the banner (app/version.hpp).
constexpr std::string_view kCountPrompt = "Enter Number of oxygen:";
constexpr std::string_view kMetalPrompt = "Center Metal?\tYes/No:";
constexpr std::string_view kSymbolPrompt = "Enter center Metal(Na,Ca,K etc...):";

// Longest answer or symbol read, and most white space read before an answer: far more than
// anyone types, and a bound on what endless input (a device of zeros, `yes ''`, a runaway pipe)
// can make the program read before refusing it. [bytes]
constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;

// What a read of the next answer found.
enum class Read {
    token,       // a token
    end,         // the end of input
    blank_only,  // more than kMaxAnswerBytes of white space, and still no token
};

struct Token {
    std::string text;  // its first bytes, at most as many as were to be kept
    bool cut = false;  // longer than the limit: reading stopped there, the rest is unread
};

// An answer that was typed and refused, as against input that ends or cannot be read: at a
// terminal the question is asked again.
class RefusedAnswer : public Failure {
public:
    using Failure::Failure;
};

// Tokens as "%s" reads them in the C locale, keeping only what is needed of each, so that no
// buffer grows with the input. The unread tail of a token can be handed back, to become the next
// token, as happens when a number is followed directly by letters ("4yes").
class TokenReader {
public:
    explicit TokenReader(std::FILE* in);

    // At the very start of the input: reads past the byte-order mark a UTF-8 file may start with,
    // and throws Failure for UTF-16 text (a byte-order mark, or a zero byte beside the first
    // character), which no answer is written in.
    void skip_byte_order_mark();

    // Reads the next token into token, at most limit bytes of it, keeping the first keep bytes.
    // Throws Failure when the input cannot be read or the run is interrupted.
    Read next(Token& token, std::size_t limit, std::size_t keep);
    void unread(std::string tail);

    // Drops whatever is left of the line the last token was read from, its line end included.
    void skip_line();

    // Called when a line with no token on it ends while the next token is awaited: at a terminal,
    // Enter pressed with nothing typed.
    void on_empty_line(std::function<void()> call) { on_empty_line_ = std::move(call); }

    // Lines of input begun so far: each read that starts on a new line counts one. On a
    // terminal the user ends each with Enter, which also ends the line on the screen.
    std::size_t lines_started() const { return lines_started_; }

private:
    int get();
    int get_from_input();

    std::FILE* in_;
    std::string pending_;
    // Bytes read from the input and handed back, read again before any further input.
    std::string ahead_;
    // White space already read before the next token: the blank that ended the last one.
    std::size_t blanks_ = 0;
    std::size_t lines_started_ = 0;
    bool line_has_token_ = false;  // whether a token was read on the line being read
    std::function<void()> on_empty_line_;
    int last_ = '\n';  // the last byte read from the input, as if a line had just ended
};

// A token as it appears in a message: control bytes and bytes outside ASCII escaped, anything
// past 40 bytes cut, so that the message stays one short, readable line.
std::string quoted_token(std::string_view token);

// The value a count was read as, in the shortest form that reads back as the same double.
std::string shortest(float count);

// Whether the oxygen count, as read, is one the model is built for: finite, above 1, at most
// kMaxOxygens. A count of 1 gives an infinite ring; below it the loop never runs.
bool count_in_range(float count);

// A count as typed: the number the "%f" conversion read, and the rest of its token.
struct CountAnswer {
    float count;
    std::string number;  // the characters the conversion took
    std::string tail;    // what follows them in the token: the next answer
};

// The count as the "%f" conversion reads it into a single-precision real; whatever of its token
// is not part of the number is left for the next answer. Throws RefusedAnswer for a refused
// count, Failure when there is none.
CountAnswer read_count_answer(TokenReader& reader);

// The answer to the metal question, its first bytes. Throws RefusedAnswer for a refused answer,
// Failure when there is none.
std::string read_answer(TokenReader& reader);

// Whether an answer to the metal question asks for a metal: only a lower-case y does.
bool asks_for_metal(std::string_view answer);

// The metal's symbol, 1 to kMaxSymbolChars printable ASCII characters, as typed. Throws
// RefusedAnswer for a refused symbol, Failure when there is none.
std::string read_symbol(TokenReader& reader);

}  // namespace qbv

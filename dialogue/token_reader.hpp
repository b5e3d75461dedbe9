// The byte reader of the dialogue: white-space-delimited tokens as "%s" reads them in the C
// locale, from a byte source, keeping only what is needed of each.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "dialogue/byte_source.hpp"

namespace qbv {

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

// What a token is: a word between white space, as "%s" reads it (the console's answers), or a
// whole line without the white space around it (a field of the page, which holds one answer).
enum class Tokens { words, lines };

// Tokens read so that no buffer grows with the input. The unread tail of a token can be handed
// back, to become the next token, as happens when a number is followed directly by letters
// ("4yes").
class TokenReader {
public:
    explicit TokenReader(ByteSource& in, Tokens tokens = Tokens::words);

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

    // Called when a line with no token on it ends while the next token is awaited, and nothing
    // more is there yet: at a terminal, Enter pressed with nothing typed, not the empty lines of
    // a paste or of CR LF line ends, which come with the answers after them.
    void on_empty_line(std::function<void()> call) { on_empty_line_ = std::move(call); }

    // Lines of input begun so far: each byte read that starts a new line counts one. On a
    // terminal the user ends each with Enter, which also ends the line on the screen.
    std::size_t lines_started() const { return lines_started_; }

private:
    int get();
    int get_from_input();
    // The rest of a line whose first byte c was read, as a token.
    Read next_line(Token& token, int c, std::size_t limit, std::size_t keep);

    ByteSource& in_;
    Tokens tokens_;
    std::string pending_;
    // Bytes read from the input and handed back, read again before any further input.
    std::string ahead_;
    // White space already read before the next token: the blank that ended the last one.
    std::size_t blanks_ = 0;
    std::size_t lines_started_ = 0;
    bool line_has_token_ = false;  // whether a token was read on the line being read
    std::function<void()> on_empty_line_;
    int last_ = '\n';            // the last byte read from the input, as if a line had just ended
    bool at_line_start_ = true;  // whether the next byte read begins a line
};

}  // namespace qbv

#include "app/dialogue.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "geometry/crown.hpp"
#include "output/failure.hpp"

namespace qbv {

namespace {

// Longest count token read: far more than any way of writing a number up to a million. [bytes]
constexpr std::size_t kCountTokenChars = 255;

// Bytes of a token shown in a message before it is cut. [bytes]
constexpr std::size_t kMaxQuotedBytes = 40;
// Bytes kept of an answer or a symbol: enough to show it in a message, and to see it is cut.
constexpr std::size_t kKeptAnswerBytes = kMaxQuotedBytes + 1;

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The only bytes an element symbol is written in: printable ASCII, the space excluded.
bool is_symbol_char(char c) {
    return c > ' ' && c < '\x7f';
}

// A token as it appears in a message: control bytes and bytes outside ASCII escaped, anything
// past kMaxQuotedBytes cut, so that the message stays one short, readable line.
std::string quoted_token(std::string_view token) {
    return quoted(token, kMaxQuotedBytes, true);
}

// What a refusal says was found instead of an answer, for a read that found none.
std::string nothing_read(Read read) {
    return read == Read::end
               ? "end of input"
               : "more than " + std::to_string(kMaxAnswerBytes) + " bytes of white space";
}

[[noreturn]] void refuse_count(const std::string& got) {
    throw Failure("the number of oxygens must be greater than 1 and at most " +
                  std::to_string(static_cast<long>(kMaxOxygens)) + ", got " + got);
}

// Room for the shortest form of any double, which takes at most 24 characters. [bytes]
constexpr std::size_t kShortestChars = 32;

// The value a count was read as, in the shortest form that reads back as the same double.
std::string shortest(float count) {
    char text[kShortestChars];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(count));
    return {text, result.ptr};
}

}  // namespace

TokenReader::TokenReader(std::FILE* in) : in_(in) {}

Read TokenReader::next(Token& token, std::size_t limit, std::size_t keep) {
    token = Token{};
    if (!pending_.empty()) {
        token.text = pending_.substr(0, keep);
        token.cut = pending_.size() > limit;
        pending_.clear();
        return Read::token;
    }
    int c = get();
    for (; c != EOF && is_space(c); c = get()) {
        if (++blanks_ > kMaxAnswerBytes) {
            return Read::blank_only;
        }
    }
    blanks_ = 0;
    if (c == EOF) {
        return Read::end;
    }
    for (std::size_t size = 0; c != EOF && !is_space(c); c = get(), ++size) {
        if (size == limit) {
            // The byte past the limit goes back, so that what is unread is all the rest.
            (void)std::ungetc(c, in_);
            token.cut = true;
            return Read::token;
        }
        if (size < keep) {
            token.text += static_cast<char>(c);
        }
    }
    // The blank that ended the token is the first of those before the next one.
    blanks_ = c == EOF ? 0 : 1;
    return Read::token;
}

void TokenReader::unread(std::string tail) {
    pending_ = std::move(tail);
}

int TokenReader::get() {
    errno = 0;
    const int c = std::fgetc(in_);
    if (c == EOF && std::ferror(in_) != 0) {
        throw cannot("read standard input", errno);
    }
    return c;
}

bool count_in_range(float count) {
    return std::isfinite(count) && count > 1.0F && count <= kMaxOxygens;
}

float read_count(TokenReader& reader) {
    Token token;
    const Read read = reader.next(token, kCountTokenChars, kCountTokenChars);
    if (read != Read::token) {
        refuse_count(nothing_read(read));
    }
    if (token.cut) {
        refuse_count(quoted_token(token.text));
    }
    float count = 0.0F;
    int used = 0;
    // Out-of-range numbers convert to infinity or zero, which count_in_range refuses.
    // NOLINTNEXTLINE(cert-err34-c): "%f" is what defines a count, exactly as typed.
    if (std::sscanf(token.text.c_str(), "%f%n", &count, &used) != 1) {
        refuse_count(quoted_token(token.text));
    }
    const auto number_chars = static_cast<std::size_t>(used);
    if (!count_in_range(count)) {
        const std::string number = token.text.substr(0, number_chars);
        // A number in range that single precision rounds out of it, such as 1.00000001 to 1,
        // is refused for the value it reads as; the message says which.
        const double typed = std::strtod(number.c_str(), nullptr);
        const bool rounded_out = std::isfinite(typed) && typed > 1.0 && typed <= kMaxOxygens;
        refuse_count(quoted_token(number) +
                     (rounded_out ? ", which reads as " + shortest(count) : std::string()));
    }
    reader.unread(token.text.substr(number_chars));
    return count;
}

bool read_wants_metal(TokenReader& reader) {
    Token answer;
    const Read read = reader.next(answer, kMaxAnswerBytes, kKeptAnswerBytes);
    if (read != Read::token) {
        throw Failure(
            "the metal question needs an answer (y... for a metal, anything else for "
            "none), got " +
            nothing_read(read));
    }
    if (answer.cut) {
        throw Failure("the answer to the metal question must be at most " +
                      std::to_string(kMaxAnswerBytes) + " bytes long, got " +
                      quoted_token(answer.text));
    }
    // Only a lower-case y asks for a metal; "Y" and "Yes" do not.
    return answer.text[0] == 'y';
}

std::string read_symbol(TokenReader& reader) {
    const std::string accepted = "the metal symbol must be 1 to " +
                                 std::to_string(kMaxSymbolChars) +
                                 " printable ASCII characters, got ";
    // Read further than a symbol may go, so that a refusal shows what was typed.
    Token token;
    const Read read = reader.next(token, kMaxAnswerBytes, kKeptAnswerBytes);
    if (read != Read::token) {
        throw Failure(accepted + nothing_read(read));
    }
    const std::string& symbol = token.text;
    if (token.cut || symbol.size() > kMaxSymbolChars ||
        !std::all_of(symbol.begin(), symbol.end(), is_symbol_char)) {
        throw Failure(accepted + quoted_token(symbol));
    }
    return symbol;
}

}  // namespace qbv

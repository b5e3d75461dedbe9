#include "app/dialogue.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/interruption.hpp"
#include "output/coordinate_file.hpp"
#include "output/failure.hpp"

namespace qbv {

namespace {

// Longest count token read: far more than any way of writing a number up to a million. [bytes]
constexpr std::size_t kCountTokenChars = 255;

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The only bytes an element symbol is written in: printable ASCII, the space excluded.
bool is_symbol_char(char c) {
    return c > ' ' && c < '\x7f';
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

std::optional<Token> TokenReader::next(std::size_t limit) {
    if (!pending_.empty()) {
        Token token{pending_.substr(0, limit), pending_.size() > limit};
        pending_.clear();
        return token;
    }
    int c = get();
    while (c != EOF && is_space(c)) {
        c = get();
    }
    if (c == EOF) {
        stop_if_input_was_interrupted();
        return std::nullopt;
    }
    Token token{{}, false};
    for (; c != EOF && !is_space(c); c = get()) {
        if (token.text.size() == limit) {
            // The byte past the limit goes back, so that what is unread is all the rest.
            (void)std::ungetc(c, in_);
            token.cut = true;
            break;
        }
        token.text += static_cast<char>(c);
    }
    return token;
}

void TokenReader::unread(std::string tail) {
    pending_ = std::move(tail);
}

int TokenReader::get() {
    stop_if_interrupted();
    errno = 0;
    const int c = std::fgetc(in_);
    if (c == EOF && std::ferror(in_) != 0) {
        // An interruption ends a read blocked at a prompt with an error of its own.
        stop_if_input_was_interrupted();
        throw Failure("cannot read standard input: " + reason(errno));
    }
    return c;
}

bool count_in_range(float count) {
    return std::isfinite(count) && count > 1.0F && count <= kMaxOxygens;
}

float read_count(TokenReader& reader) {
    const std::optional<Token> token = reader.next(kCountTokenChars);
    if (!token) {
        refuse_count("end of input");
    }
    if (token->cut) {
        refuse_count(quoted_token(token->text));
    }
    float count = 0.0F;
    int used = 0;
    // Out-of-range numbers convert to infinity or zero, which count_in_range refuses.
    // NOLINTNEXTLINE(cert-err34-c): "%f" is what defines a count, exactly as typed.
    if (std::sscanf(token->text.c_str(), "%f%n", &count, &used) != 1) {
        refuse_count(quoted_token(token->text));
    }
    const auto number_chars = static_cast<std::size_t>(used);
    if (!count_in_range(count)) {
        const std::string number = token->text.substr(0, number_chars);
        // A number in range that single precision rounds out of it, such as 1.00000001 to 1,
        // is refused for the value it reads as; the message says which.
        const double typed = std::strtod(number.c_str(), nullptr);
        const bool rounded_out = std::isfinite(typed) && typed > 1.0 && typed <= kMaxOxygens;
        refuse_count(quoted_token(number) +
                     (rounded_out ? ", which reads as " + shortest(count) : std::string()));
    }
    reader.unread(token->text.substr(number_chars));
    return count;
}

bool read_wants_metal(TokenReader& reader) {
    const std::optional<Token> answer = reader.next(kMaxAnswerBytes);
    if (!answer) {
        throw Failure(
            "the metal question needs an answer (y... for a metal, anything else for "
            "none), got end of input");
    }
    if (answer->cut) {
        throw Failure("the answer to the metal question must be at most " +
                      std::to_string(kMaxAnswerBytes) + " bytes long, got " +
                      quoted_token(answer->text));
    }
    // Only a lower-case y asks for a metal; "Y" and "Yes" do not.
    return answer->text[0] == 'y';
}

std::string read_symbol(TokenReader& reader) {
    const std::string accepted = "the metal symbol must be 1 to " +
                                 std::to_string(kMaxSymbolChars) +
                                 " printable ASCII characters, got ";
    // Read further than a symbol may go, so that a refusal shows what was typed.
    const std::optional<Token> token = reader.next(kMaxAnswerBytes);
    if (!token) {
        throw Failure(accepted + "end of input");
    }
    const std::string& symbol = token->text;
    if (token->cut || symbol.size() > kMaxSymbolChars ||
        !std::all_of(symbol.begin(), symbol.end(), is_symbol_char)) {
        throw Failure(accepted + quoted_token(symbol));
    }
    return symbol;
}

}  // namespace qbv

#include "app/dialogue.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "output/coordinate_file.hpp"
#include "output/failure.hpp"

namespace qbv {

namespace {

// Longest count token read: far more than any way of writing a number up to a million. [bytes]
constexpr std::size_t kCountTokenChars = 255;
// Longest answer to the metal question kept; only its first character decides. [bytes]
constexpr std::size_t kAnswerChars = 255;

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[noreturn]] void refuse_count(const std::string& got) {
    throw Failure("the number of oxygens must be greater than 1 and at most 1000000, got " + got);
}

}  // namespace

TokenReader::TokenReader(std::FILE* in) : in_(in) {}

std::optional<Token> TokenReader::next(std::size_t capacity) {
    if (!pending_.empty()) {
        Token token{pending_.substr(0, capacity), pending_.size() > capacity};
        pending_.clear();
        return token;
    }
    int c = get();
    while (c != EOF && is_space(c)) {
        c = get();
    }
    if (c == EOF) {
        return std::nullopt;
    }
    Token token{{}, false};
    for (; c != EOF && !is_space(c); c = get()) {
        if (token.text.size() < capacity) {
            token.text += static_cast<char>(c);
        } else {
            token.cut = true;
        }
    }
    return token;
}

void TokenReader::unread(std::string tail) {
    pending_ = std::move(tail);
}

int TokenReader::get() {
    errno = 0;
    const int c = std::fgetc(in_);
    if (c == EOF && std::ferror(in_) != 0) {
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
        refuse_count(quoted_token(token->text.substr(0, number_chars)));
    }
    reader.unread(token->text.substr(number_chars));
    return count;
}

bool read_wants_metal(TokenReader& reader) {
    const std::optional<Token> answer = reader.next(kAnswerChars);
    if (!answer) {
        throw Failure(
            "the metal question needs an answer (y... for a metal, anything else for "
            "none), got end of input");
    }
    // Only a lower-case y asks for a metal; "Y" and "Yes" do not.
    return answer->text[0] == 'y';
}

std::string read_symbol(TokenReader& reader) {
    const std::string accepted = "the metal symbol must be 1 to 3 printable characters, got ";
    // Read further than a symbol may go, so that a refusal shows what was typed.
    const std::optional<Token> token = reader.next(kMaxQuotedBytes + 1);
    if (!token) {
        throw Failure(accepted + "end of input");
    }
    const std::string& symbol = token->text;
    if (symbol.size() > kMaxSymbolChars ||
        std::any_of(symbol.begin(), symbol.end(), is_control_byte)) {
        throw Failure(accepted + quoted_token(symbol));
    }
    return symbol;
}

}  // namespace qbv

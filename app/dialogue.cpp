#include "app/dialogue.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/notes.hpp"
#include "failure/failure.hpp"
#include "geometry/crown.hpp"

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

// What a refusal says was found instead of an answer, for a read that found none.
std::string nothing_read(Read read) {
    return read == Read::end
               ? "end of input"
               : "more than " + std::to_string(kMaxAnswerBytes) + " bytes of white space";
}

std::string count_refusal(const std::string& got) {
    return "the number of oxygens must be greater than 1 and at most " +
           std::to_string(static_cast<long>(kMaxOxygens)) + ", got " + got;
}

[[noreturn]] void refuse_count(const std::string& got) {
    throw RefusedAnswer(count_refusal(got));
}

// The byte-order marks a text editor may start a file with. [bytes]
constexpr unsigned char kUtf8Mark[] = {0xef, 0xbb, 0xbf};
constexpr unsigned char kUtf16LittleEndianMark[] = {0xff, 0xfe};
constexpr unsigned char kUtf16BigEndianMark[] = {0xfe, 0xff};
bool is_ascii_character(int c) {
    return c > 0 && c <= 0x7f;
}

[[noreturn]] void refuse_utf16(std::string_view order, std::string_view first_bytes) {
    throw Failure("standard input is UTF-16 " + std::string(order) + " text (it begins " +
                  quoted_token(first_bytes) + "); save the answers file as UTF-8 or ANSI");
}

}  // namespace

// Room for the shortest form of any double, which takes at most 24 characters. [bytes]
constexpr std::size_t kShortestChars = 32;

std::string shortest(float count) {
    char text[kShortestChars];
#if defined(__EMSCRIPTEN__)
    // The page's C++ library converts no double with to_chars: the fewest significant digits
    // that read back as the same double, which give the same text for every count refused so.
    const double value = count;
    for (int digits = 1;; ++digits) {
        (void)std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            return text;
        }
    }
#else
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(count));
    return {text, result.ptr};
#endif
}

std::string quoted_token(std::string_view token) {
    const bool cut = token.size() > kMaxQuotedBytes;
    return in_quotes(escaped(token.substr(0, kMaxQuotedBytes), true) + (cut ? "..." : ""));
}

TokenReader::TokenReader(std::FILE* in) : in_(in) {}

void TokenReader::skip_byte_order_mark() {
    const int first = get();
    if (first == EOF) {
        return;
    }
    const int second = get();
    std::string start(1, static_cast<char>(first));
    if (second != EOF) {
        start += static_cast<char>(second);
    }
    const auto starts_with = [&start](const auto& mark) {
        return start.size() == 2 && static_cast<unsigned char>(start[0]) == mark[0] &&
               static_cast<unsigned char>(start[1]) == mark[1];
    };
    if (starts_with(kUtf16LittleEndianMark) || (is_ascii_character(first) && second == 0)) {
        refuse_utf16("LE", start);
    }
    if (starts_with(kUtf16BigEndianMark) || (first == 0 && is_ascii_character(second))) {
        refuse_utf16("BE", start);
    }
    if (starts_with(kUtf8Mark)) {
        const int third = get();
        if (third == kUtf8Mark[2]) {
            return;
        }
        if (third != EOF) {
            start += static_cast<char>(third);
        }
    }
    ahead_ = start + ahead_;
}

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
        if (c == '\n') {
            if (!line_has_token_ && on_empty_line_) {
                on_empty_line_();
            }
            line_has_token_ = false;
        }
        if (++blanks_ > kMaxAnswerBytes) {
            return Read::blank_only;
        }
    }
    blanks_ = 0;
    if (c == EOF) {
        return Read::end;
    }
    line_has_token_ = true;
    for (std::size_t size = 0; c != EOF && !is_space(c); c = get(), ++size) {
        if (size == limit) {
            // The byte past the limit goes back, so that what is unread is all the rest.
            ahead_.insert(ahead_.begin(), static_cast<char>(c));
            token.cut = true;
            return Read::token;
        }
        if (size < keep) {
            token.text += static_cast<char>(c);
        }
    }
    // The blank that ended the token is the first of those before the next one.
    blanks_ = c == EOF ? 0 : 1;
    line_has_token_ = c != '\n';
    return Read::token;
}

void TokenReader::unread(std::string tail) {
    pending_ = std::move(tail);
}

void TokenReader::skip_line() {
    pending_.clear();
    blanks_ = 0;
    line_has_token_ = false;
    const std::size_t line_end = ahead_.find('\n');
    if (line_end != std::string::npos) {
        ahead_.erase(0, line_end + 1);
        return;
    }
    ahead_.clear();
    for (int c = last_; c != '\n' && c != EOF;) {
        c = get_from_input();
    }
}

int TokenReader::get() {
    if (!ahead_.empty()) {
        const auto c = static_cast<unsigned char>(ahead_.front());
        ahead_.erase(0, 1);
        return c;
    }
    return get_from_input();
}

int TokenReader::get_from_input() {
    if (last_ == '\n') {
        ++lines_started_;
    }
    errno = 0;
    const int c = std::fgetc(in_);
    if (c == EOF && std::ferror(in_) != 0) {
        throw cannot("read standard input", errno);
    }
    last_ = c;
    return c;
}

bool count_in_range(float count) {
    return std::isfinite(count) && count > 1.0F && count <= kMaxOxygens;
}

CountAnswer read_count_answer(TokenReader& reader) {
    Token token;
    const Read read = reader.next(token, kCountTokenChars, kCountTokenChars);
    if (read != Read::token) {
        throw Failure(count_refusal(nothing_read(read)));
    }
    // A crown ether's name where its count belongs is told how the count is typed.
    const auto crown = crown_name_note(token.text);
    const std::string advice = crown ? "; " + *crown : std::string();
    if (token.cut) {
        refuse_count(quoted_token(token.text));
    }
    float count = 0.0F;
    int used = 0;
    // Out-of-range numbers convert to infinity or zero, which count_in_range refuses.
    // NOLINTNEXTLINE(cert-err34-c): "%f" is what defines a count, exactly as typed.
    if (std::sscanf(token.text.c_str(), "%f%n", &count, &used) != 1) {
        refuse_count(quoted_token(token.text) + advice);
    }
    const auto number_chars = static_cast<std::size_t>(used);
    if (!count_in_range(count)) {
        const std::string number = token.text.substr(0, number_chars);
        // A number in range that single precision rounds out of it, such as 1.00000001 to 1,
        // is refused for the value it reads as; the message says which.
        const double typed = std::strtod(number.c_str(), nullptr);
        const bool rounded_out = std::isfinite(typed) && typed > 1.0 && typed <= kMaxOxygens;
        refuse_count(quoted_token(number) +
                     (rounded_out ? ", which reads as " + shortest(count) : std::string()) +
                     advice);
    }
    CountAnswer answer{count, token.text.substr(0, number_chars), token.text.substr(number_chars)};
    reader.unread(answer.tail);
    return answer;
}

std::string read_answer(TokenReader& reader) {
    Token answer;
    const Read read = reader.next(answer, kMaxAnswerBytes, kKeptAnswerBytes);
    if (read != Read::token) {
        throw Failure(
            "the metal question needs an answer (y... for a metal, anything else for "
            "none), got " +
            nothing_read(read));
    }
    if (answer.cut) {
        throw RefusedAnswer("the answer to the metal question must be at most " +
                            std::to_string(kMaxAnswerBytes) + " bytes long, got " +
                            quoted_token(answer.text));
    }
    return answer.text;
}

bool asks_for_metal(std::string_view answer) {
    // Only a lower-case y asks for a metal; "Y" and "Yes" do not.
    return !answer.empty() && answer[0] == 'y';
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
        // A charge written after the element's symbol is told where it goes instead.
        const auto charge = token.cut ? std::nullopt : charge_note(symbol);
        throw RefusedAnswer(accepted + quoted_token(symbol) +
                            (charge ? ": " + *charge : std::string()));
    }
    return symbol;
}

}  // namespace qbv

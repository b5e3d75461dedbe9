#include "dialogue/answers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogue/notes.hpp"
#include "dialogue/number_scan.hpp"
#include "failure/failure.hpp"
#include "geometry/crown.hpp"
#include "output/element_symbol.hpp"

namespace qbv {

namespace {

// Longest count token read: far more than any way of writing a number up to a million. [bytes]
constexpr std::size_t kCountTokenChars = 255;

// Bytes kept of an answer or a symbol: enough to show it in a message, and to see it is cut.
constexpr std::size_t kKeptAnswerBytes = kMaxQuotedBytes + 1;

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

}  // namespace

bool count_in_range(float count) {
    return std::isfinite(count) && count > 1.0F && count <= kMaxOxygens;
}

CountAnswer read_count_answer(TokenReader& reader) {
    Token token;
    const Read read = reader.next(token, kCountTokenChars, kCountTokenChars);
    if (read != Read::token) {
        throw NoAnswer(count_refusal(nothing_read(read)), read);
    }
    CountAnswer answer = count_of_token(token);
    reader.unread(answer.tail);
    return answer;
}

CountAnswer count_of_token(const Token& token) {
    // A crown ether's name where its count belongs is told how the count is typed.
    const auto crown = crown_name_note(token.text);
    const std::string advice = crown ? "; " + *crown : std::string();
    if (token.cut) {
        refuse_count(quoted_token(token.text));
    }
    // Out-of-range numbers convert to infinity or zero, which count_in_range refuses.
    const ScannedNumber scanned = scan_number(token.text);
    if (!scanned.read) {
        refuse_count(quoted_token(token.text) + advice);
    }
    const float count = scanned.value;
    const std::size_t number_chars = scanned.used;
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
    return {count, token.text.substr(0, number_chars), token.text.substr(number_chars)};
}

std::string read_answer(TokenReader& reader) {
    Token answer;
    const Read read = reader.next(answer, kMaxAnswerBytes, kKeptAnswerBytes);
    if (read != Read::token) {
        throw NoAnswer(
            "the metal question needs an answer (y... for a metal, anything else for "
            "none), got " +
                nothing_read(read),
            read);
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
        throw NoAnswer(accepted + nothing_read(read), read);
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

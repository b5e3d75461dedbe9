#include "dialogue/number_scan.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qbv {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text at from starts with word, in any case.
bool starts_with_word(std::string_view text, std::size_t from, std::string_view word) {
    if (text.size() - from < word.size()) {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (lower(text[from + k]) != word[k]) {
            return false;
        }
    }
    return true;
}

// The characters from at on that digit_test takes, and their number.
template <typename DigitTest>
std::size_t digits_from(std::string_view text, std::size_t from, DigitTest digit_test) {
    std::size_t end = from;
    while (end < text.size() && digit_test(text[end])) {
        ++end;
    }
    return end - from;
}

}  // namespace

ScannedNumber scan_number(std::string_view token) {
    const ScannedNumber none{false, 0.0F, 0};
    std::size_t at = 0;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        ++at;
    }
    if (starts_with_word(token, at, "nan")) {
        at += 3;
    } else if (starts_with_word(token, at, "inf")) {
        at += 3;
        // "infinity" whole, or "inf" alone: a word begun and left unfinished reads nothing.
        constexpr std::string_view kRest = "inity";
        if (at < token.size() && lower(token[at]) == 'i') {
            if (!starts_with_word(token, at, kRest)) {
                return none;
            }
            at += kRest.size();
        }
    } else {
        const bool hexadecimal =
            at + 1 < token.size() && token[at] == '0' && lower(token[at + 1]) == 'x';
        std::size_t mantissa_digits = 0;
        if (hexadecimal) {
            at += 2;
            mantissa_digits += digits_from(token, at, is_hex_digit);
            at += mantissa_digits;
            // "0x" must go on with a digit or a point.
            if (mantissa_digits == 0 && (at == token.size() || token[at] != '.')) {
                return none;
            }
        } else {
            mantissa_digits += digits_from(token, at, is_digit);
            at += mantissa_digits;
        }
        if (at < token.size() && token[at] == '.') {
            ++at;
            const std::size_t fraction = hexadecimal ? digits_from(token, at, is_hex_digit)
                                                     : digits_from(token, at, is_digit);
            at += fraction;
            mantissa_digits += fraction;
        }
        if (mantissa_digits == 0 && !hexadecimal) {
            return none;
        }
        const char marker = hexadecimal ? 'p' : 'e';
        if (mantissa_digits > 0 && at < token.size() && lower(token[at]) == marker) {
            ++at;
            if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
                ++at;
            }
            at += digits_from(token, at, is_digit);
        }
    }
    // The C library converts what was taken, rounding once to single precision; of a dangling
    // exponent, or of "0x.", it takes what comes before.
    const std::string taken(token.substr(0, at));
    return {true, std::strtof(taken.c_str(), nullptr), at};
}

// Room for the shortest form of any double, which takes at most 24 characters. [bytes]
constexpr std::size_t kShortestChars = 32;

std::string shortest_printed(double value) {
    char text[kShortestChars];
    if (!std::isfinite(value)) {
        (void)std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // The fewest significant digits that read back as the same double, in "%e" form.
    constexpr int kMostDigits = 17;
    int digits = 1;
    for (; digits < kMostDigits; ++digits) {
        (void)std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    (void)std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const std::string scientific = text;
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    const auto exponent = static_cast<int>(std::strtol(scientific.c_str() + e + 1, nullptr, 10));
    // The same digits with the point in place, and the shorter of the two forms, the fixed one
    // on a tie.
    std::string fixed;
    const auto whole = static_cast<std::size_t>(std::max(exponent + 1, 0));
    if (exponent < 0) {
        fixed = std::string(negative ? "-" : "") + "0." +
                std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (mantissa.size() > whole) {
        fixed = std::string(negative ? "-" : "") + mantissa.substr(0, whole) + "." +
                mantissa.substr(whole);
    } else {
        // A whole number: every digit of its exact value, as a double that large has no other.
        // The largest double has 309 digits.
        constexpr std::size_t kWholeChars = 320;
        char digits_text[kWholeChars];
        (void)std::snprintf(digits_text, sizeof digits_text, "%.0f", value);
        fixed = digits_text;
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string shortest(float count) {
#if QBV_DOUBLE_TO_CHARS
    char text[kShortestChars];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(count));
    return {text, result.ptr};
#else
    return shortest_printed(count);
#endif
}

}  // namespace qbv

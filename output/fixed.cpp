#include "output/fixed.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace qbv {

namespace {

// Decimals of the "%f" conversion.
constexpr int kFixedDecimals = 6;
constexpr std::uint32_t kMillion = 1000000;

// The two digits of every number below 100, in order.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
constexpr std::uint32_t kHundred = 100;
constexpr std::uint32_t kTen = 10;

// Writes the two digits of n < 100 at out.
void put_pair(char* out, std::uint32_t n) {
    std::memcpy(out, kDigitPairs + 2 * static_cast<std::size_t>(n), 2);
}

// Writes n in decimal, without leading zeros, and returns the end.
char* put_whole(char* out, std::uint64_t n) {
    int digits = 1;
    for (std::uint64_t bound = kTen; n >= bound; bound *= kTen) {
        ++digits;
    }
    char* const end = out + digits;
    char* at = end;
    while (n >= kHundred) {
        at -= 2;
        put_pair(at, static_cast<std::uint32_t>(n % kHundred));
        n /= kHundred;
    }
    if (n >= kTen) {
        put_pair(at - 2, static_cast<std::uint32_t>(n));
    } else {
        at[-1] = static_cast<char>('0' + n);
    }
    return end;
}

// "%f" of a number from its whole count of millionths, rounded, and its sign.
char* put_millionths(char* out, bool negative, std::uint64_t count) {
    if (negative) {
        *out++ = '-';
    }
    const std::uint64_t whole = count / kMillion;
    auto millionths = static_cast<std::uint32_t>(count - whole * kMillion);
    out = put_whole(out, whole);
    *out++ = '.';
    // The six decimals as three pairs, from the right.
    put_pair(out + 4, millionths % kHundred);
    millionths /= kHundred;
    put_pair(out + 2, millionths % kHundred);
    put_pair(out, millionths / kHundred);
    return out + kFixedDecimals;
}

// The numbers a model is made of, |value| < 2^32, are converted from their product with 10^6 in
// double arithmetic. That product is below 2^52, so every whole number of millionths and a half
// up to it is itself a double, and the product, the double nearest the exact product, lies on the
// same side of each such tie as the exact product does, or on it. Off a tie, then, both round to
// the same whole number: the product's whole part, and one more when its fraction (exact, as the
// difference of the two) is above a half. On a tie, which the exact product may miss by a little
// or be, only the exact conversion can tell.
constexpr double kRoundedLimit = 4294967296.0;  // 2^32: 2^32 × 10^6 < 2^52
constexpr double kHalfMillionth = 0.5;          // [millionths]
// Arithmetic in double precision and no wider, as SSE2 and every 64-bit target does it.
constexpr bool kDoubleIsExactlyDouble = FLT_EVAL_METHOD == 0;

// Writes "%f" of value and returns the end, or returns nullptr when value is not below 2^32 in
// magnitude, not a number, or its product with 10^6 is a tie.
char* format_fixed_rounded(char* out, double value) {
    const double magnitude = std::fabs(value);
    if (!kDoubleIsExactlyDouble || !(magnitude < kRoundedLimit)) {
        return nullptr;
    }
    const double product = magnitude * kMillion;
    const auto whole = static_cast<std::uint64_t>(product);
    const double fraction = product - static_cast<double>(whole);
    if (fraction == kHalfMillionth) {
        return nullptr;
    }
    const std::uint64_t up = fraction > kHalfMillionth ? 1 : 0;
    return put_millionths(out, std::signbit(value), whole + up);
}

}  // namespace

char* format_fixed(char* out, double value) {
    if (char* end = format_fixed_rounded(out, value)) {
        return end;
    }
    // to_chars in fixed form with a precision is exact for every double, like the C library's
    // "%f", rounding a tie to even.
    const auto result =
        std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, kFixedDecimals);
    return result.ec == std::errc{} ? result.ptr : out;
}

}  // namespace qbv

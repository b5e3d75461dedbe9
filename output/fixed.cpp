#include "output/fixed.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace qbv {

namespace {

// Decimals of the "%f" conversion.
constexpr int kFixedDecimals = 6;
constexpr std::uint32_t kMillion = 1000000;

constexpr std::uint32_t power_of_ten(int exponent) {
    std::uint32_t power = 1;
    for (int k = 0; k < exponent; ++k) {
        power *= 10;
    }
    return power;
}

// Digits that one entry of the table of triples holds, and the bytes it takes: the fourth byte
// rounds an entry to a single four-byte copy, and is overwritten by whatever follows.
constexpr int kTripleDigits = 3;
constexpr std::size_t kTripleBytes = 4;
constexpr std::uint32_t kThousand = 1000;

// The three digits of every number below 1000, in order, each entry four bytes.
struct DigitTriples {
    char bytes[kThousand * kTripleBytes];
};
constexpr DigitTriples make_triples() {
    DigitTriples table{};
    for (std::uint32_t n = 0; n < kThousand; ++n) {
        char* entry = table.bytes + n * kTripleBytes;
        entry[0] = static_cast<char>('0' + n / 100);
        entry[1] = static_cast<char>('0' + n / 10 % 10);
        entry[2] = static_cast<char>('0' + n % 10);
    }
    return table;
}
constexpr DigitTriples kDigitTriples = make_triples();

// Digits before the point that the conversion by triples writes: at most eight, for numbers
// below kRoundedLimit.
constexpr int kMaxWholeDigits = 8;

// Writes the three digits of n < 1000 at out, and may write the byte after them.
void put_triple(char* out, std::uint32_t n) {
    std::memcpy(out, kDigitTriples.bytes + n * kTripleBytes, kTripleBytes);
}

// Writes the two digits of n < 100 at out: the last two of its triple.
void put_pair(char* out, std::uint32_t n) {
    std::memcpy(out, kDigitTriples.bytes + n * kTripleBytes + 1, 2);
}

// The scale of put_digits: 2^point / 10^rest, rounded up.
constexpr std::uint64_t scale_of(int point, int rest) {
    const std::uint64_t power = power_of_ten(rest);
    return ((std::uint64_t{1} << point) + power - 1) / power;
}

// The fewest bits after the binary point that keep every triple of every number of the given
// digits exact in put_digits, or 0 when none up to 63 do: the scale's rounding error c (the
// scale is 2^point / 10^rest + c / 10^rest) times the largest number stays below 2^point, and
// the scaled largest number fits in 64 bits.
constexpr int point_bits(int digits, int rest) {
    constexpr int kMostBits = 63;
    const std::uint64_t largest = std::uint64_t{power_of_ten(digits)} - 1;
    for (int point = 1; point < kMostBits; ++point) {
        const std::uint64_t scale = scale_of(point, rest);
        const std::uint64_t error = scale * power_of_ten(rest) - (std::uint64_t{1} << point);
        // Room for the scaled number, and for its fraction times 125 in put_triples.
        const bool fits = scale <= UINT64_MAX / largest / 128;
        if (fits && largest * error < (std::uint64_t{1} << point)) {
            return point;
        }
    }
    return 0;
}

// Writes the next Triples triples of a fixed-point number with Point bits after the binary point,
// the digits of its fraction: each the whole part of what remains of it times 1000, which needs no
// multiplication, times 125 in three additions (x + 4x, thrice) and the point three bits lower.
template <int Triples, int Point>
void put_triples(char* out, std::uint64_t scaled) {
    if constexpr (Triples > 0) {
        constexpr std::uint64_t kFraction = (std::uint64_t{1} << Point) - 1;
        constexpr int kLower = Point - kTripleDigits;
        std::uint64_t next = scaled & kFraction;
        next += next << 2;
        next += next << 2;
        next += next << 2;
        put_triple(out, static_cast<std::uint32_t>(next >> kLower));
        put_triples<Triples - 1, kLower>(out + kTripleDigits, next);
    }
}

// Writes the Digits digits of n < 10^Digits at out, leading zeros included, and may write the
// byte after them: whole triples at offsets fixed by Digits, after one or two digits first when
// Digits is not a multiple of three. n is scaled once, by a multiplication, to a binary
// fixed-point number of n / 10^Rest (Rest the digits after the first one to three): its whole
// part is the first digits, and its fraction gives the rest by put_triples.
//
// Exact: with the scale 2^Point / 10^Rest rounded up by c / 10^Rest, and n = L 10^Rest + R,
// the scaled number is L + (R + d) / 10^Rest with d = n c / 2^Point, which is below 1 for every
// n below 10^Digits (checked below). R + d then stays below R + 1, and below each next power of
// 1000 that R does: no whole part ever takes in the error.
template <int Digits>
void put_digits(char* out, std::uint32_t n) {
    static_assert(Digits >= 1 && Digits <= kMaxWholeDigits, "n below 10^8");
    if constexpr (Digits == 1) {
        *out = static_cast<char>('0' + n);
    } else if constexpr (Digits == 2) {
        put_pair(out, n);
    } else if constexpr (Digits == kTripleDigits) {
        put_triple(out, n);
    } else {
        constexpr int kFirst = (Digits - 1) % kTripleDigits + 1;  // digits of the first part
        constexpr int kPoint = point_bits(Digits, Digits - kFirst);
        constexpr std::uint64_t kScale = scale_of(kPoint, Digits - kFirst);
        static_assert(kPoint > 0, "a binary point that keeps every triple exact");
        const std::uint64_t scaled = n * kScale;
        const auto first = static_cast<std::uint32_t>(scaled >> kPoint);
        if constexpr (kFirst == 1) {
            *out = static_cast<char>('0' + first);
        } else if constexpr (kFirst == 2) {
            put_pair(out, first);
        } else {
            put_triple(out, first);
        }
        put_triples<(Digits - kFirst) / kTripleDigits, kPoint>(out + kFirst, scaled);
    }
}

// Writes n, of Low to High digits, in decimal and returns the end: the number of digits found by
// halving the range, each comparison a branch. In a model the numbers come in a steady rhythm
// (two coordinates of the ring's size, then a height or an angle of one digit), which the
// processor learns and follows ahead, where a count computed from the bits would hold up every
// write after it until known.
template <int Low, int High>
char* put_whole_between(char* out, std::uint32_t n) {
    if constexpr (Low == High) {
        put_digits<Low>(out, n);
        return out + Low;
    } else {
        constexpr int kMiddle = (Low + High) / 2;
        return n < power_of_ten(kMiddle) ? put_whole_between<Low, kMiddle>(out, n)
                                         : put_whole_between<kMiddle + 1, High>(out, n);
    }
}

// Digits before the point of most coordinates of a ring of 10^6 oxygens, whose radius is some
// 0.45 Å an oxygen: 445 633 Å.
constexpr int kLargeRingDigits = 6;

// Writes n < 10^kMaxWholeDigits in decimal, without leading zeros, and returns the end. A single
// digit (the heights and angles of a model) and the digits of a large ring each take the
// fewest comparisons.
char* put_whole(char* out, std::uint32_t n) {
    if (n < power_of_ten(1)) {
        return put_whole_between<1, 1>(out, n);
    }
    if (n < power_of_ten(kLargeRingDigits - 1)) {
        return put_whole_between<2, kLargeRingDigits - 1>(out, n);
    }
    if (n < power_of_ten(kLargeRingDigits)) {
        return put_whole_between<kLargeRingDigits, kLargeRingDigits>(out, n);
    }
    return put_whole_between<kLargeRingDigits + 1, kMaxWholeDigits>(out, n);
}

// The numbers a model is made of, |value| < 10^8, are converted from their product with 10^6 in
// double arithmetic. That product is below 10^14 < 2^52, so every whole number of millionths and a
// half up to it is itself a double, and the product, the double nearest the exact product, lies on
// the same side of each such tie as the exact product does, or on it. Off a tie, then, both round
// to the same whole number. On a tie, which the exact product may miss by a little or be, only the
// exact conversion can tell.
//
// At most kMaxWholeDigits before the point: the coordinates of rings up to some 2 × 10^8 oxygens.
constexpr double kRoundedLimit = 1e8;
constexpr double kHalfMillionth = 0.5;  // [millionths]
// Added to a product below 2^52, it rounds it to a whole number, where the doubles are the whole
// numbers from 2^52 to 2^53: the sum's bits are 2^52's plus that number. [millionths]
constexpr double kRoundingShift = 4503599627370496.0;  // 2^52
// Arithmetic in double precision and no wider, as SSE2 and every 64-bit target does it.
constexpr bool kDoubleIsExactlyDouble = FLT_EVAL_METHOD == 0;
constexpr int kSignBit = 63;  // of a double's bits

std::uint64_t bits_of(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes "%f" of value and returns the end, or returns nullptr when value is not below 10^8 in
// magnitude, not a number, its product with 10^6 is a tie or its decimals round up to 1.
char* format_fixed_rounded(char* out, double value) {
    const double magnitude = std::fabs(value);
    if (!kDoubleIsExactlyDouble || !(magnitude < kRoundedLimit)) {
        return nullptr;
    }
    const double product = magnitude * kMillion;
    const double shifted = product + kRoundingShift;
    // Exact: the product and its whole number are at most a half apart.
    const double fraction = product - (shifted - kRoundingShift);
    // At most a half: "at least" is a tie.
    if (std::fabs(fraction) >= kHalfMillionth) {
        return nullptr;
    }
    // The count split once into the whole part and the six decimals, both 32-bit: the whole
    // part is the magnitude's, unless the decimals round up to a whole 10^6 (left to the exact
    // conversion, as seldom as a tie). The decimals are the difference of the low halves: the low
    // half of 2^52's bits is zero.
    const auto whole = static_cast<std::uint32_t>(magnitude);
    const std::uint32_t millionths =
        static_cast<std::uint32_t>(bits_of(shifted)) - whole * kMillion;
    if (millionths >= kMillion) {
        return nullptr;
    }
    *out = '-';
    out += bits_of(value) >> kSignBit;
    out = put_whole(out, whole);
    *out = '.';
    put_digits<kFixedDecimals>(out + 1, millionths);
    return out + 1 + kFixedDecimals;
}

// to_chars in fixed form with a precision is exact for every double, like the C library's "%f",
// rounding a tie to even. Kept out of format_fixed, whose every call would otherwise save and
// restore registers for it.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
char* format_fixed_exactly(char* out, double value) {
#if QBV_DOUBLE_TO_CHARS
    const auto result =
        std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, kFixedDecimals);
    return result.ec == std::errc{} ? result.ptr : out;
#else
    // Where the C++ library converts no double with to_chars, its C library's "%f" is exact too.
    const int written = std::snprintf(out, kMaxFixedChars, "%f", value);
    return written > 0 ? out + written : out;
#endif
}

}  // namespace

char* format_fixed(char* out, double value) {
    if (char* end = format_fixed_rounded(out, value)) {
        return end;
    }
    return format_fixed_exactly(out, value);
}

}  // namespace qbv

#include "output/fixed.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace qbv {

namespace {

// Decimals of the "%f" conversion.
constexpr int kFixedDecimals = 6;

#if defined(__SIZEOF_INT128__)
// Exact "%f" for the numbers a model is made of, |value| < 2^32, in integer arithmetic: the value
// is mantissa × 2^-shift exactly. Its whole part and its fraction as a 64-bit binary fixed-point
// number follow by shifting; one 64 × 64-bit product turns the fraction into millionths and a
// remainder, which rounds to nearest with ties to even, as the C library rounds.
constexpr int kMantissaBits = 52;
constexpr std::uint64_t kExponentMask = 0x7ff;
constexpr int kExponentBias = 1075;            // shift = 1075 - exponent field (1 for subnormals)
constexpr int kFastLimitExponent = 1023 + 32;  // exponent field of 2^32
constexpr int kFractionBits = 64;
// From this shift on, mantissa × 10^6 < 2^73 is below half a millionth: the value rounds to 0.
constexpr int kZeroShift = 74;
constexpr std::uint32_t kMillion = 1000000;
constexpr int kSignBit = 63;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // half a millionth, in the remainder

// A GCC and Clang extension, MinGW included; other compilers take the to_chars path.
__extension__ typedef unsigned __int128 Wide;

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

char* format_fixed_exact(char* out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto exponent_field = static_cast<int>((bits >> kMantissaBits) & kExponentMask);
    if (exponent_field >= kFastLimitExponent) {
        return nullptr;
    }
    const std::uint64_t fraction_bits = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
    const std::uint64_t mantissa =
        exponent_field == 0 ? fraction_bits : fraction_bits | (std::uint64_t{1} << kMantissaBits);
    // value = mantissa × 2^-shift, with shift > 20 since |value| < 2^32 and mantissa >= 2^52
    // (or the value is subnormal).
    const int shift = kExponentBias - (exponent_field == 0 ? 1 : exponent_field);

    std::uint64_t whole = 0;  // up to 2^32, where a value just below it rounds up
    std::uint32_t millionths = 0;
    if (shift <= kFractionBits) {
        whole = shift == kFractionBits ? 0 : mantissa >> shift;
        const std::uint64_t fraction =
            shift == kFractionBits ? mantissa : mantissa << (kFractionBits - shift);
        const Wide scaled = static_cast<Wide>(fraction) * kMillion;
        millionths = static_cast<std::uint32_t>(scaled >> kFractionBits);
        const auto remainder = static_cast<std::uint64_t>(scaled);
        // The parity of whole × 10^6 + millionths is that of millionths.
        if (remainder > kHalf || (remainder == kHalf && (millionths & 1U) != 0)) {
            if (++millionths == kMillion) {
                millionths = 0;
                ++whole;
            }
        }
    } else if (shift < kZeroShift) {
        // Below 2^-12 the fraction needs more than 64 bits; the value has no whole part.
        const Wide scaled = static_cast<Wide>(mantissa) * kMillion;
        millionths = static_cast<std::uint32_t>(scaled >> shift);
        const Wide remainder = scaled - (static_cast<Wide>(millionths) << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (millionths & 1U) != 0)) {
            ++millionths;
        }
    }

    if ((bits >> kSignBit) != 0) {
        *out++ = '-';
    }
    out = put_whole(out, whole);
    *out++ = '.';
    // The six decimals as three pairs, from the right.
    put_pair(out + 4, millionths % kHundred);
    millionths /= kHundred;
    put_pair(out + 2, millionths % kHundred);
    put_pair(out, millionths / kHundred);
    return out + kFixedDecimals;
}
#endif

}  // namespace

char* format_fixed(char* out, double value) {
#if defined(__SIZEOF_INT128__)
    if (char* end = format_fixed_exact(out, value)) {
        return end;
    }
#endif
    // to_chars in fixed form with a precision is exact too, like the C library's "%f".
    const auto result =
        std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, kFixedDecimals);
    return result.ec == std::errc{} ? result.ptr : out;
}

}  // namespace qbv

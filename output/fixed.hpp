// Numbers in the fixed-point form of C's "%f", converted exactly and the same on every platform.
#pragma once

#include <cstddef>

namespace qbv {

// Longest text of one "%f" number: sign, the 309 integer digits of the largest double, point and
// six decimals. [bytes]
constexpr std::size_t kMaxFixedChars = 320;
// Longest text of a number below 10^8, which a copy moves in one piece: sign, eight digits,
// point and six decimals. [bytes]
constexpr std::size_t kMaxShortNumberChars = 16;

// Writes "%f" of value at out: at least one digit before the point, exactly six after it,
// rounded to nearest with ties to even on the exact binary value, and "-0.000000" for a negative
// value that rounds to zero. Returns the end of the text. out has room for kMaxFixedChars bytes,
// and the byte after the text may be written too.
char* format_fixed(char* out, double value);

}  // namespace qbv

// A number at the start of a token, as C's "%f" reads it into a single-precision real in the C
// locale, the same on every system: the characters it takes and the value they give; and the
// value as a message shows it again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qbv {

struct ScannedNumber {
    bool read;         // whether a number was read at all
    float value;       // its value, rounded to single precision
    std::size_t used;  // the characters taken, read or not
};

// Takes, after an optional sign, a decimal number (digits with an optional point, an optional
// e and exponent), a hexadecimal one (0x, hexadecimal digits with an optional point, an optional
// p and exponent), inf, infinity or nan in any case. An e or p, and the sign after it, are taken
// even when no digit follows, and the number is then what comes before them ("6e" is 6), as the
// GNU C library reads it; a nan is taken without the parenthesised text that may follow it.
ScannedNumber scan_number(std::string_view token);

// The value a count was read as, in the shortest form that reads back as the same double: the
// form std::to_chars gives, made from "%e" where the C++ library has no to_chars of a double.
std::string shortest(float count);
std::string shortest_printed(double value);

}  // namespace qbv

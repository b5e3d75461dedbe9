// A record's line of the coordinate file: the atom's symbol, then x, y and z in ångström, each in
// "%f" form. Inline, so that each record's writer builds its line in place.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "geometry/point.hpp"
#include "output/element_symbol.hpp"
#include "output/fixed.hpp"
#include "output/height_texts.hpp"
#include "output/text_sink.hpp"

namespace qbv {

struct AtomRecord {
    // Throws Failure for a symbol longer than kMaxSymbolChars.
    AtomRecord(std::string_view symbol_text, const Point3& at)
        : symbol(symbol_text), position(at) {}

    ElementSymbol symbol;  // "O", "C", "H" or the metal's symbol
    Point3 position;
};

// Where the file has written a number's text, for the console to copy rather than convert the
// number again: kMaxShortNumberChars can be read from text, whatever size is. An empty text
// (size 0) is one the file has not kept.
struct NumberText {
    const char* text = nullptr;
    std::size_t size = 0;
};
// The texts of a point's x and y.
struct PlaneText {
    NumberText x;
    NumberText y;
};

namespace record_line {

constexpr std::string_view kSeparator = " \t";
constexpr std::string_view kLineEnd = " \n";

// Longest text of a record after its symbol: three numbers, a separator before each, and the line
// end. [bytes]
constexpr std::size_t kMaxNumbersChars = 3 * (kSeparator.size() + kMaxFixedChars) + kLineEnd.size();
// Longest line of a record. [bytes]
constexpr std::size_t kMaxRecordChars = kMaxSymbolChars + kMaxNumbersChars;
static_assert(2 * kMaxRecordChars <= TextSink::kMaxReserve, "two records fit in one reserve");

// Starts a record's line at out with its symbol and returns where the numbers go. All the bytes
// the symbol keeps are copied, in one move of a few bytes, and the numbers then written over
// those past its end.
inline char* put_symbol(char* out, const ElementSymbol& symbol) {
    std::memcpy(out, symbol.bytes(), kMaxSymbolChars);
    return out + symbol.size();
}

// Writes the record's numbers and its line end at out and returns the end; text learns where x
// and y went. Inlined into each record's writer, where a record that keeps no texts leaves out
// every store to them.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char*
put_numbers(char* out, HeightTexts& heights, const Point3& position, PlaneText& text) {
    out = put(out, kSeparator);
    text.x.text = out;
    out = format_fixed(out, position.x);
    text.x.size = static_cast<std::size_t>(out - text.x.text);
    out = put(out, kSeparator);
    text.y.text = out;
    out = format_fixed(out, position.y);
    text.y.size = static_cast<std::size_t>(out - text.y.text);
    out = put(out, kSeparator);
    out = heights.put(out, position.z);
    return put(out, kLineEnd);
}

}  // namespace record_line

// Appends the record's line, "symbol \tx \ty \tz \n", with each number in "%f" form, to sink;
// heights holds the texts of the heights written before.
inline void write_record(TextSink& sink, HeightTexts& heights, const AtomRecord& record) {
    PlaneText unused;
    sink.keep(record_line::put_numbers(
        record_line::put_symbol(sink.reserve(record_line::kMaxRecordChars), record.symbol), heights,
        record.position, unused));
}

}  // namespace qbv

#include "output/coordinate_file.hpp"

#include <cstddef>
#include <string_view>
#include <utility>

#include "failure/failure.hpp"
#include "output/fixed.hpp"

namespace qbv {

namespace {

constexpr std::string_view kSeparator = " \t";
constexpr std::string_view kLineEnd = " \n";

// Longest text of a record after its symbol: three numbers, a separator before each, and the line
// end. [bytes]
constexpr std::size_t kMaxNumbersChars = 3 * (kSeparator.size() + kMaxFixedChars) + kLineEnd.size();
// Longest symbol copied in place, byte by byte: every element's has one to three letters, and a
// call to copy so few bytes would cost more than all of them. [bytes]
constexpr std::size_t kShortSymbolChars = 3;
// Longest line of a record whose symbol is short. [bytes]
constexpr std::size_t kMaxShortRecordChars = kShortSymbolChars + kMaxNumbersChars;
static_assert(2 * kMaxShortRecordChars <= TextSink::kMaxReserve,
              "two short records fit in one reserve");

// Copies a symbol of at most kShortSymbolChars to out and returns the end.
char* put_short_symbol(char* out, std::string_view symbol) {
    switch (symbol.size()) {
        case 3:
            out[2] = symbol[2];
            [[fallthrough]];
        case 2:
            out[1] = symbol[1];
            [[fallthrough]];
        case 1:
            out[0] = symbol[0];
            break;
        default:
            break;
    }
    return out + symbol.size();
}

// Starts the record's line with its symbol and returns where the numbers go, with room for all of
// them. A longer symbol, of whatever length, is handed to the sink on its own first.
char* start_record(TextSink& sink, std::string_view symbol) {
    if (symbol.size() > kShortSymbolChars) {
        sink.text(symbol);
        return sink.reserve(kMaxNumbersChars);
    }
    return put_short_symbol(sink.reserve(kMaxShortRecordChars), symbol);
}

// Writes the record's numbers and its line end at out and returns the end; text learns where x
// and y went. Inlined into each record's writer, where a record that keeps no texts leaves out
// every store to them.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char*
put_numbers(char* out, const Point3& position, PlaneText& text) {
    out = put(out, kSeparator);
    text.x.text = out;
    out = format_fixed(out, position.x);
    text.x.size = static_cast<std::size_t>(out - text.x.text);
    out = put(out, kSeparator);
    text.y.text = out;
    out = format_fixed(out, position.y);
    text.y.size = static_cast<std::size_t>(out - text.y.text);
    out = put(out, kSeparator);
    out = format_fixed(out, position.z);
    return put(out, kLineEnd);
}

}  // namespace

void write_record(TextSink& sink, const AtomRecord& record) {
    PlaneText unused;
    sink.commit(put_numbers(start_record(sink, record.symbol), record.position, unused));
}

CoordinateFile::CoordinateFile(std::string path) : file_(std::move(path)), sink_(file_.stream()) {}

void CoordinateFile::write(const AtomRecord& record) {
    write_record(sink_, record);
    if (sink_.failed()) {
        fail_write(sink_.error());
    }
}

void CoordinateFile::write_pair(std::string_view symbol, const Point3& first, const Point3& second,
                                PlaneText& first_text, PlaneText& second_text) {
    if (symbol.size() > kShortSymbolChars) {
        write({symbol, first});
        write({symbol, second});
        first_text = {};
        second_text = {};
        return;
    }
    // Both lines in one reserve, so that the first stays in the buffer while the second is
    // written.
    char* out = sink_.reserve(2 * kMaxShortRecordChars);
    out = put_numbers(put_short_symbol(out, symbol), first, first_text);
    sink_.commit(put_numbers(put_short_symbol(out, symbol), second, second_text));
    if (sink_.failed()) {
        fail_write(sink_.error());
    }
}

void CoordinateFile::flush() {
    sink_.flush();
    if (sink_.failed()) {
        fail_write(sink_.error());
    }
}

void CoordinateFile::close() {
    flush();
    file_.commit();
}

void CoordinateFile::fail_write(int error_number) const {
    // The replacement file, destroyed while the failure unwinds, removes the unfinished file.
    throw cannot("write", file_.path(), error_number);
}

}  // namespace qbv

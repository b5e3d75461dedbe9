#include "output/coordinate_file.hpp"

#include <cstddef>
#include <cstring>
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
// Longest line of a record. [bytes]
constexpr std::size_t kMaxRecordChars = kMaxSymbolChars + kMaxNumbersChars;
static_assert(2 * kMaxRecordChars <= TextSink::kMaxReserve, "two records fit in one reserve");

// Starts a record's line at out with its symbol and returns where the numbers go. All the bytes
// the symbol keeps are copied, in one move of a few bytes, and the numbers then written over
// those past its end.
char* put_symbol(char* out, const ElementSymbol& symbol) {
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
    sink.keep(put_numbers(put_symbol(sink.reserve(kMaxRecordChars), record.symbol), record.position,
                          unused));
}

CoordinateFile::CoordinateFile(std::string path) : file_(std::move(path)), sink_(file_.stream()) {}

void CoordinateFile::write(const AtomRecord& record) {
    write_record(sink_, record);
    if (sink_.failed()) {
        fail_write(sink_.error());
    }
}

void CoordinateFile::write_pair(const ElementSymbol& symbol, const Point3& first,
                                const Point3& second, PlaneText& first_text,
                                PlaneText& second_text) {
    // Both lines in one reserve, so that the first stays in the buffer while the second is
    // written.
    char* out = sink_.reserve(2 * kMaxRecordChars);
    out = put_numbers(put_symbol(out, symbol), first, first_text);
    sink_.keep(put_numbers(put_symbol(out, symbol), second, second_text));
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

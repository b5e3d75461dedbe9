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
static_assert(kMaxShortRecordChars <= TextSink::kMaxReserve, "a short record fits in one reserve");

// Starts the record's line with its symbol and returns where the numbers go, with room for all of
// them. A longer symbol, of whatever length, is handed to the sink on its own first.
char* start_record(TextSink& sink, std::string_view symbol) {
    if (symbol.size() > kShortSymbolChars) {
        sink.text(symbol);
        return sink.reserve(kMaxNumbersChars);
    }
    char* out = sink.reserve(kMaxShortRecordChars);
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

}  // namespace

void write_record(TextSink& sink, const AtomRecord& record) {
    char* out = start_record(sink, record.symbol);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.x);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.y);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.z);
    sink.commit(put(out, kLineEnd));
}

CoordinateFile::CoordinateFile(std::string path) : file_(std::move(path)), sink_(file_.stream()) {}

void CoordinateFile::write(const AtomRecord& record) {
    write_record(sink_, record);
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

#include "output/coordinate_file.hpp"

#include <utility>

#include "output/failure.hpp"
#include "output/fixed.hpp"

namespace qbv {

namespace {

// Longest line of a record: symbol, three numbers and their separators. [bytes]
constexpr std::size_t kMaxRecordChars = kMaxSymbolChars + 3 * kMaxFixedChars + 8;
static_assert(kMaxRecordChars <= TextSink::kMaxReserve, "a record fits in one reserve");

// Copies the symbol, at most kMaxSymbolChars, byte by byte: a call to copy so few bytes would
// cost more than all of them.
char* put_symbol(char* out, std::string_view symbol) {
    static_assert(kMaxSymbolChars == 3, "a symbol of one to three letters");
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
            return put(out, symbol);
    }
    return out + symbol.size();
}

void write_record(TextSink& sink, const AtomRecord& record) {
    constexpr std::string_view kSeparator = " \t";
    constexpr std::string_view kLineEnd = " \n";
    char* out = sink.reserve(kMaxRecordChars);
    out = put_symbol(out, record.symbol);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.x);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.y);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.z);
    sink.commit(put(out, kLineEnd));
}

}  // namespace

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

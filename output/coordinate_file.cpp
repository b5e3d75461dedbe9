#include "output/coordinate_file.hpp"

#include <utility>

#include "output/failure.hpp"
#include "output/fixed.hpp"

namespace qbv {

namespace {

// Longest line of a record: symbol, three numbers and their separators. [bytes]
constexpr std::size_t kMaxRecordChars = kMaxSymbolChars + 3 * kMaxFixedChars + 8;
static_assert(kMaxRecordChars <= TextSink::kMaxReserve, "a record fits in one reserve");

void write_record(TextSink& sink, const AtomRecord& record) {
    constexpr std::string_view kSeparator = " \t";
    constexpr std::string_view kLineEnd = " \n";
    char* out = sink.reserve(kMaxRecordChars);
    out = put(out, record.symbol);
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

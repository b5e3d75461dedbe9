#include "output/coordinate_file.hpp"

#include <utility>

#include "failure/failure.hpp"

namespace qbv {

using record_line::kMaxRecordChars;
using record_line::put_numbers;
using record_line::put_symbol;

CoordinateFile::CoordinateFile(std::string path)
    : CoordinateFile(ReplacementFile(std::move(path))) {}

CoordinateFile::CoordinateFile(ReplacementFile file)
    : file_(std::move(file)), sink_(file_.open()) {}

void CoordinateFile::write_pair(const ElementSymbol& symbol, const Point3& first,
                                const Point3& second, PlaneText& first_text,
                                PlaneText& second_text) {
    // Both lines in one reserve, so that the first stays in the buffer while the second is
    // written.
    char* out = sink_.reserve(2 * kMaxRecordChars);
    out = put_numbers(put_symbol(out, symbol), heights_, first, first_text);
    sink_.keep(put_numbers(put_symbol(out, symbol), heights_, second, second_text));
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

#include "output/coordinate_file.hpp"

#include <utility>

#include "failure/failure.hpp"

namespace qbv {

using record_line::kMaxRecordChars;
using record_line::put_numbers;
using record_line::put_symbol;

CoordinateFile::CoordinateFile(ByteSink& sink, std::string name)
    : name_(std::move(name)), sink_(sink) {}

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

void CoordinateFile::text(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += TextSink::kMaxReserve) {
        sink_.text(text.substr(at, TextSink::kMaxReserve));
    }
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

void CoordinateFile::fail_write(int error_number) const {
    throw cannot("write", name_, error_number);
}

}  // namespace qbv

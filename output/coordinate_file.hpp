// The coordinate file: one text line per atom, symbol then x, y and z in ångström, no header.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "geometry/point.hpp"
#include "output/element_symbol.hpp"
#include "output/height_texts.hpp"
#include "output/record_line.hpp"
#include "output/replacement_file.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// The file being written, in text mode so that a Windows build ends its lines with CR LF. It
// takes the place of an earlier file of the same name only when close() succeeds: a run that
// stops part-way leaves the earlier model as it was and no half-written one anywhere.
class CoordinateFile {
public:
    // Walks path and makes the file: throws Failure when it cannot be made.
    explicit CoordinateFile(std::string path);
    // Makes the file that file walked to: throws Failure when it cannot be made.
    explicit CoordinateFile(ReplacementFile file);
    CoordinateFile(const CoordinateFile&) = delete;
    CoordinateFile& operator=(const CoordinateFile&) = delete;
    ~CoordinateFile() = default;

    // Appends the record's line, "symbol \tx \ty \tz \n", with each number in "%f" form.
    // Throws Failure when the file cannot be written.
    void write(const AtomRecord& record) {
        write_record(sink_, heights_, record);
        if (sink_.failed()) {
            fail_write(sink_.error());
        }
    }
    // Appends the lines of two atoms of one symbol, first then second, and tells where their x
    // and y went: valid until the next record is written.
    void write_pair(const ElementSymbol& symbol, const Point3& first, const Point3& second,
                    PlaneText& first_text, PlaneText& second_text);
    // Hands every record written so far to the file. Throws Failure when it cannot be written.
    void flush();
    // Completes the file and puts it in the place of the earlier one. Throws Failure when the
    // file cannot be completed or put in place.
    void close();

private:
    [[noreturn]] void fail_write(int error_number) const;

    ReplacementFile file_;
    TextSink sink_;
    HeightTexts heights_;
};

}  // namespace qbv

// The coordinate file: one text line per atom, symbol then x, y and z in ångström, no header.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "geometry/point.hpp"
#include "output/replacement_file.hpp"
#include "output/text_sink.hpp"

namespace qbv {

struct AtomRecord {
    std::string_view symbol;  // "O", "C", "H" or the metal's symbol, of any length
    Point3 position;
};

// Appends the record's line, "symbol \tx \ty \tz \n", with each number in "%f" form, to sink.
void write_record(TextSink& sink, const AtomRecord& record);

// The file being written, in text mode so that a Windows build ends its lines with CR LF. It
// takes the place of an earlier file of the same name only when close() succeeds: a run that
// stops part-way leaves the earlier model as it was and no half-written one anywhere.
class CoordinateFile {
public:
    explicit CoordinateFile(std::string path);  // throws Failure when the file cannot be created
    CoordinateFile(const CoordinateFile&) = delete;
    CoordinateFile& operator=(const CoordinateFile&) = delete;
    ~CoordinateFile() = default;

    // Appends the record's line, "symbol \tx \ty \tz \n", with each number in "%f" form.
    // Throws Failure when the file cannot be written.
    void write(const AtomRecord& record);
    // Hands every record written so far to the file. Throws Failure when it cannot be written.
    void flush();
    // Completes the file and puts it in the place of the earlier one. Throws Failure when the
    // file cannot be completed or put in place.
    void close();

private:
    [[noreturn]] void fail_write(int error_number) const;

    ReplacementFile file_;
    TextSink sink_;
};

}  // namespace qbv

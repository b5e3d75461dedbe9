// The coordinate file: one text line per atom, symbol then x, y and z in ångström, no header.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "geometry/constants.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// Longest element symbol a record carries. [characters]
constexpr std::size_t kMaxSymbolChars = 3;

// Longest line of a record: symbol, three numbers and their separators. [bytes]
constexpr std::size_t kMaxRecordChars = kMaxSymbolChars + 3 * kMaxFixedChars + 8;
static_assert(kMaxRecordChars <= TextSink::kMaxReserve, "a record fits in one reserve");

struct AtomRecord {
    std::string_view symbol;  // "O", "C", "H" or the metal's symbol, at most kMaxSymbolChars
    Point3 position;
};

// Appends the record's line, "symbol \tx \ty \tz \n", with each number in "%f" form.
void write_record(TextSink& sink, const AtomRecord& record);

// The file being written. It is created (or emptied) on construction, in text mode so that a
// Windows build ends its lines with CR LF. Unless close() succeeds, the destructor removes it,
// so a run that stops part-way never leaves a half-written model behind.
class CoordinateFile {
public:
    explicit CoordinateFile(std::string path);  // throws Failure when the file cannot be created
    CoordinateFile(const CoordinateFile&) = delete;
    CoordinateFile& operator=(const CoordinateFile&) = delete;
    ~CoordinateFile();

    void write(const AtomRecord& record);  // throws Failure when the file cannot be written
    void close();                          // throws Failure, and removes the file, on failure

private:
    [[noreturn]] void fail_write(int error_number);

    std::string path_;
    std::FILE* stream_;
    TextSink sink_;
};

}  // namespace qbv

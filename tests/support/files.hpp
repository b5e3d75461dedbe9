// Scratch folders, whole-file reads and the parsing of coordinate-file lines, for the tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.hpp"

namespace qbv::test {

// A fresh, empty folder for one test, removed with everything in it at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
std::string fixture(std::string_view name);
// Every name in a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// The text as a text-mode stream of this platform writes it: CR LF line ends on Windows.
std::string text_mode(std::string_view lf_text);

// What "%f" prints for the value, from the C library, for comparison with published numbers.
std::string printf_fixed(double value);
// A point as "(x, y, z)" with each coordinate as "%f" prints it.
std::string printed(const Point3& p);

struct ParsedRecord {
    std::string symbol;
    Point3 position;
};

// One line "symbol \tx \ty \tz " (without its line end) in the exact record form: a symbol of 1
// to 3 bytes, then three numbers each with exactly six decimals. Empty when malformed.
std::optional<ParsedRecord> parse_record(std::string_view line);

// All lines of a file's text, split at "\n" (after removing any CR before it); empty when any
// line is malformed or the text does not end with a line end.
std::optional<std::vector<ParsedRecord>> parse_records(std::string_view text);

double distance(const Point3& a, const Point3& b);
// Angle a–vertex–b. [degrees]
double angle_deg(const Point3& a, const Point3& vertex, const Point3& b);

}  // namespace qbv::test

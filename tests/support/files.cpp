#include "support/files.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifndef QBV_FIXTURE_DIR
#error "QBV_FIXTURE_DIR names the folder of the test fixtures"
#endif

namespace qbv::test {

ScratchDir::ScratchDir() {
    static std::atomic<unsigned> serial{0};
    std::random_device entropy;
    const std::string name =
        "qbv-test-" + std::to_string(entropy()) + "-" + std::to_string(serial++);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string fixture(std::string_view name) {
    return read_bytes(std::filesystem::path(QBV_FIXTURE_DIR) / name);
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string text_mode(std::string_view lf_text) {
#ifdef _WIN32
    std::string text;
    for (const char c : lf_text) {
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
    return text;
#else
    return std::string(lf_text);
#endif
}

std::string printf_fixed(double value) {
    char text[400];  // the largest double has 309 digits before the point
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string printed(const Point3& p) {
    return "(" + printf_fixed(p.x) + ", " + printf_fixed(p.y) + ", " + printf_fixed(p.z) + ")";
}

namespace {

// A number with an optional minus sign, at least one digit, a point and exactly six decimals.
bool is_fixed_number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') {
        ++i;
    }
    const std::size_t first_digit = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
    }
    if (i == first_digit || i >= s.size() || s[i] != '.') {
        return false;
    }
    ++i;
    const std::size_t decimals = s.size() - i;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return decimals == 6;
}

}  // namespace

std::optional<ParsedRecord> parse_record(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(" \t", start);
        if (end == std::string_view::npos) {
            break;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 2;
    }
    // The last field is followed by a single space before the line end.
    if (start >= line.size() || line.back() != ' ') {
        return std::nullopt;
    }
    fields.push_back(line.substr(start, line.size() - 1 - start));
    if (fields.size() != 4 || fields[0].empty() || fields[0].size() > 3) {
        return std::nullopt;
    }
    for (const char c : fields[0]) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return std::nullopt;
        }
    }
    double xyz[3];
    for (int k = 0; k < 3; ++k) {
        const std::string_view field = fields[static_cast<std::size_t>(k) + 1];
        if (!is_fixed_number(field)) {
            return std::nullopt;
        }
        xyz[k] = std::stod(std::string(field));
    }
    return ParsedRecord{std::string(fields[0]), {xyz[0], xyz[1], xyz[2]}};
}

std::optional<std::vector<ParsedRecord>> parse_records(std::string_view text) {
    std::vector<ParsedRecord> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::optional<ParsedRecord> record = parse_record(line);
        if (!record) {
            return std::nullopt;
        }
        records.push_back(std::move(*record));
        start = end + 1;
    }
    return records;
}

double distance(const Point3& a, const Point3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

double angle_deg(const Point3& a, const Point3& vertex, const Point3& b) {
    const double ux = a.x - vertex.x, uy = a.y - vertex.y, uz = a.z - vertex.z;
    const double vx = b.x - vertex.x, vy = b.y - vertex.y, vz = b.z - vertex.z;
    const double cosine =
        (ux * vx + uy * vy + uz * vz) / (distance(a, vertex) * distance(b, vertex));
    return std::acos(cosine) * 180.0 / 3.14159265358979323846;
}

}  // namespace qbv::test

#include "failure/failure.hpp"

#include <cctype>
#include <cstring>

namespace qbv {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;  // the space
constexpr unsigned char kDelete = 0x7f;          // the last ASCII code, a control byte
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xfU;

}  // namespace

std::string reason(int error_number) {
    if (error_number == 0) {
        return "unknown error";
    }
    std::string text = std::strerror(error_number);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

Failure cannot(std::string_view doing, std::string_view path, int error_number) {
    return Failure("cannot " + std::string(doing) + " " + quoted_path(path) + ": " +
                   reason(error_number));
}

Failure cannot(std::string_view doing, int error_number) {
    return Failure("cannot " + std::string(doing) + ": " + reason(error_number));
}

std::string escaped(std::string_view text, bool escape_non_ascii) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPrintable || byte == kDelete || (escape_non_ascii && byte > kDelete)) {
            shown += "\\x";
            shown += kHex[byte >> kNibbleBits];
            shown += kHex[byte & kNibbleMask];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string quoted_path(std::string_view path) {
    return "'" + escaped(path, false) + "'";
}

}  // namespace qbv

#include "failure/failure.hpp"

#include <cctype>
#include <cstring>

namespace qbv {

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
        // The control bytes: those below the space, and delete, the last ASCII code.
        if (byte < 0x20 || byte == 0x7f || (escape_non_ascii && byte > 0x7f)) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xfU];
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

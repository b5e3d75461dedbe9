#include "output/failure.hpp"

#include <cctype>
#include <cstring>

namespace qbv {

namespace {

// Control bytes, and for a token also bytes outside ASCII, are shown as \xNN.
std::string quoted(std::string_view text, std::size_t max_bytes, bool escape_non_ascii) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown = "'";
    for (std::size_t i = 0; i < text.size() && i < max_bytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f || (escape_non_ascii && byte > 0x7f)) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (text.size() > max_bytes) {
        shown += "...";
    }
    shown += '\'';
    return shown;
}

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

std::string quoted_token(std::string_view token) {
    return quoted(token, kMaxQuotedBytes, true);
}

std::string quoted_path(std::string_view path) {
    return quoted(path, path.size(), false);
}

}  // namespace qbv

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

namespace {

void show_as_hex(std::string& shown, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xfU];
}

// The control bytes: those below the space, and delete, the last ASCII code.
bool is_control_byte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// The length of the well-formed UTF-8 sequence at the start of text, its character in
// code_point; 0 when it starts with no such sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a value past U+10FFFF).
std::size_t utf8_sequence(std::string_view text, char32_t& code_point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t smallest = 0;  // below this the same character has a shorter form
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code_point = lead & 0x1fU;
        smallest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code_point = lead & 0x0fU;
        smallest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code_point = lead & 0x07U;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0U) != 0x80) {
            return 0;
        }
        code_point = (code_point << 6) | (next & 0x3fU);
    }
    const bool surrogate = code_point >= 0xd800 && code_point <= 0xdfff;
    return code_point < smallest || surrogate || code_point > 0x10ffff ? 0 : length;
}

// Characters that a terminal acts on or draws as nothing, so that a name holding one is not
// what it shows: the C1 controls, and the marks, embeddings, overrides and isolates that turn
// the direction of the text around it.
bool is_unseen(char32_t code_point) {
    return (code_point >= 0x80 && code_point <= 0x9f) || code_point == 0x61c ||
           code_point == 0x200e || code_point == 0x200f ||
           (code_point >= 0x202a && code_point <= 0x202e) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

}  // namespace

std::string escaped(std::string_view text, bool escape_non_ascii) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_control_byte(byte) || (escape_non_ascii && byte > 0x7f)) {
            show_as_hex(shown, byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string quoted_path(std::string_view path) {
    std::string shown = "'";
    while (!path.empty()) {
        const auto byte = static_cast<unsigned char>(path[0]);
        std::size_t length = 1;
        char32_t code_point = byte;
        if (byte > 0x7f) {
            length = utf8_sequence(path, code_point);
        }
        if (length == 0) {
            // A byte that starts no character.
            show_as_hex(shown, byte);
            length = 1;
        } else if (is_control_byte(byte) || is_unseen(code_point)) {
            for (const char c : path.substr(0, length)) {
                show_as_hex(shown, static_cast<unsigned char>(c));
            }
        } else {
            shown.append(path.substr(0, length));
        }
        path.remove_prefix(length);
    }
    return shown + "'";
}

}  // namespace qbv

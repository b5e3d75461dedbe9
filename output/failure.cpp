/*
 * Turns error numbers and raw text into pieces of a failure message. The two public quoting
 * functions share one routine and differ in the cut and in the treatment of bytes outside ASCII.
 * The error-number functions work in sequence: one picks the number right after an output call
 * fails, the other words it.
 */
#include "output/failure.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace qbv {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;  // the space
constexpr unsigned char kDelete = 0x7f;          // the last ASCII code, a control byte
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xfU;

bool is_ascii(char c) {
    // Where char is signed, a byte such as 0xc3 is negative and would pass the comparison without
    // the cast.
    return static_cast<unsigned char>(c) <= kDelete;
}

// Control bytes, and for a token also bytes outside ASCII, are shown as \xNN.
std::string quoted(std::string_view text, std::size_t max_bytes, bool escape_non_ascii) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown = "'";
    // The limit counts bytes of the input, not of the result: an escaped byte takes four
    // characters, so 40 control bytes show as 160.
    for (std::size_t i = 0; i < text.size() && i < max_bytes; ++i) {
        const char c = text[i];
        if (is_control_byte(c) || (escape_non_ascii && !is_ascii(c))) {
            const auto byte = static_cast<unsigned char>(c);
            shown += "\\x";
            // High half first: 0x1b gives 1 and 11, shown as \x1b.
            shown += kHex[byte >> kNibbleBits];
            shown += kHex[byte & kNibbleMask];
        } else {
            shown += c;
        }
    }
    if (text.size() > max_bytes) {
        shown += "...";
    }
    shown += '\'';
    return shown;
}

}  // namespace

bool is_control_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < kFirstPrintable || byte == kDelete;
}

std::string reason(int error_number) {
    if (error_number == 0) {
        return "unknown error";
    }
    std::string text = std::strerror(error_number);
    if (!text.empty()) {
        // tolower is undefined for a negative char other than EOF, hence the inner cast.
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

int output_error_number() {
    const int error_number = errno != 0 ? errno : EIO;
#ifdef _WIN32
    const DWORD system_error = GetLastError();
    if (error_number == EINVAL &&
        (system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
         system_error == ERROR_PIPE_NOT_CONNECTED)) {
        return EPIPE;
    }
#endif
    return error_number;
}

std::string quoted_token(std::string_view token) {
    return quoted(token, kMaxQuotedBytes, true);
}

std::string quoted_path(std::string_view path) {
    return quoted(path, path.size(), false);
}

}  // namespace qbv

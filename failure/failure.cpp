#include "failure/failure.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>

namespace qbv {

void write_message_line(std::FILE* stream, const char* message) {
    (void)std::fprintf(stream, "qbv: %s\n", message);
}

const char* message_of(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "out of memory" : e.what();
}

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

// A form of UTF-8 sequence: the lead bytes that start it, the bits of the character in its lead
// byte, its length and the smallest character it may carry (below that, a shorter form would).
struct Utf8Form {
    unsigned char first_lead;
    unsigned char last_lead;
    unsigned char lead_bits;
    std::size_t length;  // [bytes]
    char32_t smallest;
};
constexpr std::array<Utf8Form, 3> kUtf8Forms = {{
    {0xc2, 0xdf, 0x1f, 2, 0x80},
    {0xe0, 0xef, 0x0f, 3, 0x800},
    {0xf0, 0xf4, 0x07, 4, 0x10000},
}};
// A continuation byte: its two top bits 10, then six bits of the character.
constexpr unsigned kContinuationTop = 0xc0;
constexpr unsigned kContinuationMark = 0x80;
constexpr unsigned kContinuationBits = 6;
constexpr unsigned kContinuationPayload = 0x3f;
// The surrogates, halves of UTF-16 pairs and no characters, and the last character there is.
constexpr char32_t kFirstSurrogate = 0xd800;
constexpr char32_t kLastSurrogate = 0xdfff;
constexpr char32_t kLastCharacter = 0x10ffff;

// The length of the well-formed UTF-8 sequence at the start of text, its character in
// code_point; 0 when it starts with no such sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a value past the last character).
std::size_t utf8_sequence(std::string_view text, char32_t& code_point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    for (const Utf8Form& form : kUtf8Forms) {
        if (lead < form.first_lead || lead > form.last_lead) {
            continue;
        }
        if (text.size() < form.length) {
            return 0;
        }
        code_point = lead & form.lead_bits;
        for (std::size_t i = 1; i < form.length; ++i) {
            const auto next = static_cast<unsigned char>(text[i]);
            if ((next & kContinuationTop) != kContinuationMark) {
                return 0;
            }
            code_point = (code_point << kContinuationBits) | (next & kContinuationPayload);
        }
        const bool surrogate = code_point >= kFirstSurrogate && code_point <= kLastSurrogate;
        return code_point < form.smallest || surrogate || code_point > kLastCharacter ? 0
                                                                                      : form.length;
    }
    return 0;
}

// A range of characters, both ends included.
struct CharacterRange {
    char32_t first;
    char32_t last;
};

bool in_ranges(char32_t code_point, const CharacterRange* first, const CharacterRange* last) {
    return std::any_of(first, last, [code_point](const CharacterRange& range) {
        return code_point >= range.first && code_point <= range.last;
    });
}

// Characters that a terminal acts on or draws as nothing, so that a name holding one is not
// what it shows: the C1 controls; every format character (Unicode's category Cf: the soft hyphen,
// the marks, embeddings, overrides and isolates of bidirectional text, the zero-width space and
// joiners, the word joiner and invisible operators, the byte-order mark, the tags and the other
// controls of layout in Arabic, Syriac, Mongolian, Egyptian, shorthand and musical text); the
// line and paragraph separators; and the Hangul fillers, letters that are drawn as blank space.
constexpr std::array<CharacterRange, 25> kUnseen = {{
    {0x80, 0x9f},       {0xad, 0xad},       {0x600, 0x605},     {0x61c, 0x61c},
    {0x6dd, 0x6dd},     {0x70f, 0x70f},     {0x890, 0x891},     {0x8e2, 0x8e2},
    {0x115f, 0x1160},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x2028, 0x202e},
    {0x2060, 0x2064},   {0x2066, 0x206f},   {0x3164, 0x3164},   {0xfeff, 0xfeff},
    {0xffa0, 0xffa0},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x13438}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
}};

// The blocks of combining marks that go with any letter: at the start of a name a mark has no
// letter to go with, and is drawn over the quote before it.
constexpr std::array<CharacterRange, 5> kCombiningMarks = {{
    {0x300, 0x36f},
    {0x1ab0, 0x1aff},
    {0x1dc0, 0x1dff},
    {0x20d0, 0x20ff},
    {0xfe20, 0xfe2f},
}};

bool is_unseen(char32_t code_point, bool at_start) {
    return in_ranges(code_point, kUnseen.begin(), kUnseen.end()) ||
           (at_start && in_ranges(code_point, kCombiningMarks.begin(), kCombiningMarks.end()));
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

std::string in_quotes(std::string_view shown) {
    return "'" + std::string(shown) + "'";
}

std::string quoted_token(std::string_view token) {
    const bool cut = token.size() > kMaxQuotedBytes;
    return in_quotes(escaped(token.substr(0, kMaxQuotedBytes), true) + (cut ? "..." : ""));
}

std::string quoted_path(std::string_view path) {
    std::string shown;
    while (!path.empty()) {
        const auto byte = static_cast<unsigned char>(path[0]);
        std::size_t length = 1;
        char32_t code_point = byte;
        if (byte > 0x7f) {
            length = utf8_sequence(path, code_point);
        }
        // A byte that starts no character is escaped on its own, a character that is not what
        // it shows byte by byte.
        const bool as_is =
            length > 0 && !is_control_byte(byte) && !is_unseen(code_point, shown.empty());
        const std::string_view piece = path.substr(0, std::max<std::size_t>(length, 1));
        if (as_is) {
            shown.append(piece);
        } else {
            shown += escaped(piece, true);
        }
        path.remove_prefix(piece.size());
    }
    return in_quotes(shown);
}

}  // namespace qbv

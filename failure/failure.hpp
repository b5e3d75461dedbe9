// The one way a run fails: a message that main prints once, after "qbv: ", before exiting 1.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qbv {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes "qbv: <message>" and a line end to stream: how a run's failure, and every note beside
// the console, is told. A failed write is not reported: there is nowhere left to report it.
void write_message_line(std::FILE* stream, const char* message);

// What a run that ended by e says: its message, or "out of memory", said without allocating.
const char* message_of(const std::exception& e);

// The system's reason for an errno value, lower-cased to read as part of a message.
std::string reason(int error_number);

// A system call's failure as a message: "cannot <doing> '<path>': <reason>", or without a path
// "cannot <doing>: <reason>" (doing being such as "read standard input").
Failure cannot(std::string_view doing, std::string_view path, int error_number);
Failure cannot(std::string_view doing, int error_number);

// Text as a message shows it between its quotes: control bytes (and, when asked, bytes outside
// ASCII) as \xNN, every other byte as it is.
std::string escaped(std::string_view text, bool escape_non_ascii);

// A value as a message names it, between single quotes, already shown by the rule of its kind.
std::string in_quotes(std::string_view shown);

// A typed answer as a message shows it: control bytes and bytes outside ASCII escaped, anything
// past kMaxQuotedBytes cut, so that the message stays one short, readable line.
std::string quoted_token(std::string_view token);
constexpr std::size_t kMaxQuotedBytes = 40;  // [bytes]

// A file name as a message shows it: whole, in single quotes, printable UTF-8 as it is, and as
// \xNN every other byte: control bytes, C1 controls raw or in UTF-8, every character drawn as
// nothing or acting on the text around it (the format characters, those that turn the direction
// of text among them; the line and paragraph separators; the Hangul fillers; a combining mark at
// the start), and bytes that are no UTF-8.
std::string quoted_path(std::string_view path);

}  // namespace qbv

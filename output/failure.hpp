// The one way a run fails: a message that main prints once, after "qbv: ", before exiting 1.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qbv {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's reason for an errno value, lower-cased to read as part of a message.
std::string reason(int error_number);

// errno of the output call that has just failed, EIO when it gave none. Windows' C runtime says
// EINVAL for a pipe whose reader has gone; that is a broken pipe, and named so.
int output_error_number();

// ASCII control bytes: below the space, and DEL. A message shows them escaped; a metal symbol
// may not hold them, since they would corrupt its record.
bool is_control_byte(char c);

// Bytes of a token shown in a message before it is cut. [bytes]
constexpr std::size_t kMaxQuotedBytes = 40;

// A token as it appears in a message: in single quotes, with control bytes and bytes outside
// ASCII escaped as \xNN and anything past kMaxQuotedBytes cut to "...", so that the message
// stays one short, readable line whatever was typed.
std::string quoted_token(std::string_view token);

// A file name as it appears in a message: whole, in single quotes, control bytes escaped.
std::string quoted_path(std::string_view path);

}  // namespace qbv

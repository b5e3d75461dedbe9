// The note on command-line arguments, which qbv ignores.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qbv {

// Which arguments were ignored, and where qbv's manual is. None for no arguments.
std::optional<std::string> arguments_note(const std::vector<std::string>& arguments,
                                          std::string_view manual);

}  // namespace qbv

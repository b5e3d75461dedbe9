// The platform's rules that read the same on every system, whatever the job.
#include "platform/shared.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qbv::platform {

namespace {

// The digits of a hidden name's ending, and its length. [characters]
constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::size_t kHexDigits = 8;
// The letters and digits of the other ending a hidden name may have, as mkstemp picks them, and
// its length, as mkstemp's template has it. [characters]
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNameLetterChars = 6;

}  // namespace

int error_or_io() {
    return errno != 0 ? errno : EIO;
}

std::string folder_prefix(const std::string& name) {
    const std::size_t end = name.find_last_of(kFolderEnds);
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::string hidden_stem(const std::string& target) {
    const std::string prefix = folder_prefix(target);
    return prefix + "." + target.substr(prefix.size()) + "." + std::string(kMark);
}

std::string new_hidden_name(const std::string& target) {
    std::string name = hidden_stem(target);
    std::uint32_t bits = random_bits();
    for (std::size_t digit = 0; digit < kHexDigits; ++digit, bits >>= 4) {
        name += kHex[bits & 0xfU];
    }
    return name;
}

bool is_hidden_name_of(std::string_view entry, std::string_view base) {
    const std::size_t stem = 1 + base.size() + 1 + kMark.size();
    if (entry.size() <= stem || entry[0] != '.' || entry.substr(1, base.size()) != base ||
        entry[1 + base.size()] != '.' || entry.substr(2 + base.size(), kMark.size()) != kMark) {
        return false;
    }
    const std::string_view ending = entry.substr(stem);
    return (ending.size() == kHexDigits &&
            ending.find_first_not_of(kHex) == std::string_view::npos) ||
           (ending.size() == kNameLetterChars &&
            ending.find_first_not_of(kNameLetters) == std::string_view::npos);
}

}  // namespace qbv::platform

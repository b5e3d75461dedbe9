// What the POSIX files of the platform share (posix.cpp).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qbv::platform {

// The letters and digits of the unique ending of a hidden name, as mkstemp picks them.
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Length of that ending, as mkstemp's template has it. [characters]
constexpr std::size_t kUniqueChars = 6;

// Whether two looks at a file saw the same one: its file system and its inode.
bool same_inode(const struct stat& a, const struct stat& b);

// The name through /proc of this process's descriptor fd.
std::string proc_name(int fd);

}  // namespace qbv::platform

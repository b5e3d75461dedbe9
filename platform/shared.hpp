// What the platforms share inside the platform layer: the rules that read the same on every
// system, each written once (shared.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qbv::platform {

// What follows the target's name in every hidden name qbv gives: a mark that no other program
// puts there, so that only qbv's own files are ever taken for its leftovers.
constexpr std::string_view kMark = "qbv-";
// Hidden names tried before a folder counts as full of them.
constexpr int kNameAttempts = 100;

// What ends a folder in a name: '/' on POSIX; '/', '\' or a drive's ':' on Windows.
#ifdef _WIN32
constexpr std::string_view kFolderEnds = "/\\:";
#else
constexpr std::string_view kFolderEnds = "/";
#endif

// errno of the C library call that has just failed, EIO when it gave none.
int error_or_io();

// What comes before the name's last component: "" or a folder ending in one of kFolderEnds.
std::string folder_prefix(const std::string& name);

// ".001.xyz.qbv-" beside a target 001.xyz: the start of every hidden name of its unfinished files.
std::string hidden_stem(const std::string& target);

// 32 bits drawn at random for a hidden name (each system's: posix.cpp, windows.cpp).
std::uint32_t random_bits();

// A new hidden name for an unfinished file of target, on every system: hidden_stem(target) and
// eight hexadecimal digits (lowercase, so that a folder that ignores letter case tells two apart
// as one that does).
std::string new_hidden_name(const std::string& target);

// Whether entry, a name in the folder of a target whose own name is base, is a hidden name qbv
// gives an unfinished file of that target: the stem exactly so (letter case included: another
// case is another program's name), then eight lowercase hexadecimal digits, or six letters or
// digits (the ending of the mkstemp-style names that qbv's files on POSIX may also carry).
bool is_hidden_name_of(std::string_view entry, std::string_view base);

}  // namespace qbv::platform

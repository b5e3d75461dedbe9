// What the POSIX files of the platform share (posix.cpp).
#pragma once

#include <sys/stat.h>

#include <string>

namespace qbv::platform {

// Whether two looks at a file saw the same one: its file system and its inode.
bool same_inode(const struct stat& a, const struct stat& b);

// The name through /proc of this process's descriptor fd.
std::string proc_name(int fd);

}  // namespace qbv::platform

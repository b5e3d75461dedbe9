// What the POSIX files of the platform share: a file's identity and its name through /proc.
#include "platform/posix.hpp"

#include <string>

namespace qbv::platform {

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string proc_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace qbv::platform

// What the POSIX files of the platform share: a file's identity and its name through /proc, and
// the random bits of a hidden name.
#include "platform/posix.hpp"

#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/faults.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string proc_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::uint32_t random_bits() {
    std::uint32_t bits = 0;
    // The system's own source in one call; where it has none, or a sandbox refuses the call, the
    // C++ library's, which first asks the processor what it offers.
    if (injected_failure(Call::entropy) == 0 && getentropy(&bits, sizeof bits) == 0) {
        return bits;
    }
    static std::random_device entropy;
    return static_cast<std::uint32_t>(entropy());
}

}  // namespace qbv::platform

// The platform's rules that read the same on every system, whatever the job.
#include "platform/shared.hpp"

#include <cerrno>

namespace qbv::platform {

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

}  // namespace qbv::platform

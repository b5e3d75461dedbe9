// The platform's rules that read the same on every system, built with posix.cpp or windows.cpp.
#include "platform/shared.hpp"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/faults.hpp"
#include "platform/platform.hpp"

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

int close_stream(std::FILE*& stream) {
    errno = 0;
    int status = std::fclose(std::exchange(stream, nullptr));
    // A test build's failure stands for fclose's own, and is judged as it is.
    if (const int injected = injected_failure(Call::close)) {
        status = EOF;
        errno = injected;
    }
    return status == 0 ? 0 : output_error();
}

int close_stream(UnfinishedFile& file) {
    return close_stream(file.stream);
}

}  // namespace qbv::platform

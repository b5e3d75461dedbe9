// The page keeps the console, the notes and the coordinate file in memory streams: of the
// operating system, the dialogue and the writers need only these calls, and no stream in the
// page is a terminal.
#include <cerrno>
#include <cstdio>

#include "platform/platform.hpp"

namespace qbv::platform {

bool is_terminal(std::FILE* /*stream*/) {
    return false;
}

int output_error() {
    return errno != 0 ? errno : EIO;
}

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    errno = 0;
    if (std::fwrite(data, 1, size, stream) != size || std::fflush(stream) != 0) {
        return output_error();
    }
    return 0;
}

}  // namespace qbv::platform

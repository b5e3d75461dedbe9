// The streams' rules that read the same on every system.
#include "platform/streams.hpp"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/faults.hpp"

namespace qbv::platform {

int close_stream(std::FILE*& stream) {
    errno = 0;
    if (std::fclose(std::exchange(stream, nullptr)) != 0) {
        return output_error();
    }
    // A test build's failure stands for fclose's own, and is judged as it is.
    if (const int injected = injected_failure(Call::close)) {
        errno = injected;
        return output_error();
    }
    return 0;
}

}  // namespace qbv::platform

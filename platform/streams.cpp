// The streams' rules that read the same on every system.
#include "platform/streams.hpp"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/faults.hpp"

namespace qbv::platform {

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

}  // namespace qbv::platform

#include "app/stream_sink.hpp"

#include <cerrno>

#include "platform/platform.hpp"

namespace qbv {

int StreamSink::write(const char* data, std::size_t size) {
    return platform::write_out(stream_, data, size);
}

int StreamSink::flush() {
    errno = 0;
    return std::fflush(stream_) == 0 ? 0 : platform::output_error();
}

}  // namespace qbv

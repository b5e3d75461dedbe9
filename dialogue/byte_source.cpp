#include "dialogue/byte_source.hpp"

#include <cerrno>

#include "failure/failure.hpp"

namespace qbv {

int StreamSource::next() {
    errno = 0;
    const int c = std::fgetc(stream_);
    if (c == EOF) {
        if (std::ferror(stream_) != 0) {
            throw cannot("read standard input", errno);
        }
        return kEnd;
    }
    return c;
}

}  // namespace qbv

// The unfinished model's steps that read the same on every system.
#include "platform/replacement.hpp"

#include "platform/streams.hpp"

namespace qbv::platform {

int close_stream(UnfinishedFile& file) {
    return close_stream(file.stream);
}

}  // namespace qbv::platform

// The unfinished model's steps that read the same on every system.
#include "platform/replacement.hpp"

#include <cstdio>

#include "platform/shared.hpp"
#include "platform/streams.hpp"

namespace qbv::platform {

int close_stream(UnfinishedFile& file) {
    return close_stream(file.stream);
}

void discard(UnfinishedFile& file) {
    if (file.stream != nullptr) {
        (void)std::fclose(file.stream);
        file.stream = nullptr;
    }
    remove_hidden_name(file);
    release(file);
}

}  // namespace qbv::platform

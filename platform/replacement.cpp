// The unfinished model's steps that read the same on every system.
#include "platform/replacement.hpp"

#include <cstdio>

#include "platform/shared.hpp"
#include "platform/streams.hpp"

namespace qbv::platform {

namespace {

// Unfinished files of this run created and neither put in place nor thrown away. [files]
int g_unfinished_files = 0;

}  // namespace

void start_counting_unfinished() {
    g_unfinished_files = 0;
}

void count_unfinished(UnfinishedFile& file) {
    file.counted = true;
    ++g_unfinished_files;
}

void uncount_unfinished(UnfinishedFile& file, bool in_place) {
    if (file.counted) {
        file.counted = false;
        g_unfinished_files = g_unfinished_files > 0 ? g_unfinished_files - 1 : 0;
    }
    if (in_place && g_unfinished_files == 0) {
        mark_run_finished();
    }
}

int close_stream(UnfinishedFile& file) {
    return close_stream(file.stream);
}

void discard(UnfinishedFile& file) {
    if (file.stream != nullptr) {
        (void)std::fclose(file.stream);
        file.stream = nullptr;
    }
    remove_hidden_name(file);
    uncount_unfinished(file, false);
    release(file);
}

}  // namespace qbv::platform

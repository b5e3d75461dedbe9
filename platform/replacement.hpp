// The unfinished model: created beside its target, finished in steps, or thrown away. The
// shared part is replacement.cpp, the systems' replacement_posix.cpp and replacement_windows.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/place.hpp"

namespace qbv::platform {

// A new file beside the one it will replace, written through stream. It has no name while it is
// written where the system allows that (Linux O_TMPFILE); elsewhere a hidden name beside the
// target that only qbv gives (".001.xyz.qbv-" and six letters or digits; on Windows eight
// hexadecimal digits), held by this process (an exclusive lock; on Windows, no sharing and
// delete-on-close) until it takes the target's place, so that no other run takes it for a
// leftover. An interruption removes it (see catch_interruptions).
struct UnfinishedFile {
    std::FILE* stream = nullptr;  // the new contents, text mode; null once closed
    std::string name;             // its hidden name, empty while it has none (or none yet)
    std::intptr_t handle = -1;    // its descriptor (Windows: HANDLE), which keeps it held and alive
    std::intptr_t folder = -1;
    bool counted = false;  // among the run's live unfinished files (see catch_interruptions)
    int name_slot = -1;  // POSIX: where the interruption handler keeps its hidden name, or -1    //
                         // POSIX: the folder it is made in, held; -1 on Windows
};

// Creates the unfinished file for the target of where in the folder that where holds.
int create_unfinished(const Resolution& where, UnfinishedFile& file);

// The steps that finish the file, in this order; each returns 0 or the reason it failed, and
// after a failure only discard() is left.
int close_stream(UnfinishedFile& file);                        // all contents written out
int give_mode(UnfinishedFile& file, const Resolution& where);  // the target's permissions
// Gives the file a hidden name where it has none and renames it over the target, with no
// interruption between the two: once this returns 0 the run has finished (finish_run()).
int put_in_place(UnfinishedFile& file, const Resolution& where);
void release(UnfinishedFile& file);  // no longer held

// Throws the unfinished file away, whatever state it is in: nothing of it remains.
void discard(UnfinishedFile& file);

}  // namespace qbv::platform

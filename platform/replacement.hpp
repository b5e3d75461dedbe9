// A model written beside the file it replaces and put in its place whole, or thrown away. The
// shared part is replacement.cpp, the systems' replacement_posix.cpp and replacement_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/interruptions.hpp"
#include "platform/place.hpp"

namespace qbv::platform {

// The steps of a replacement, in their order: an outcome names the one that failed.
enum class Step {
    none,     // every step done
    walk,     // walking the path (resolve): ENXIO where it ends in no file name (place().target)
    shared,   // the shared-folder rules refuse a link or a file on the way (place().refusal)
    target,   // the target may not be replaced: a folder (EISDIR), or a file not writable
    length,   // the target's name leaves no room for a hidden name beside it (longest_target_name)
    folder,   // the folder does not let this process make files (place().folder_name)
    create,   // the unfinished file's creation
    write,    // the stream's close, all the contents written out
    became,   // the target has since become a pipe or a device (place().kind)
    changed,  // the path now leads elsewhere than when it was opened, or to another file than
              // the walk found there when the new file is put in its place
    mode,     // the target's permissions given to the new file
    rename,   // the new file named, where it has no name, and put in the target's place
};

// How opening or committing a replacement ended: the step that failed and why (an errno-style
// code; 0 for a step that has none), or Step::none.
struct Outcome {
    Step step = Step::none;
    int error = 0;
};

// The replacement of the file at a path. Opening it walks the path and holds the folder of its
// target; for a regular file or nothing there it creates the unfinished file beside it. The
// unfinished file has no name while it is written where the system allows that (Linux
// O_TMPFILE); elsewhere a hidden name beside the target that only qbv gives (".001.xyz.qbv-" and
// eight hexadecimal digits), and it is held by this process (an exclusive lock; on Windows, no
// sharing and delete-on-close) until it takes the target's place, so that no other run takes it
// for a leftover. An interruption removes it (see catch_interruptions). A pipe or a device found
// there is not replaced: nothing is created, and the caller writes to it straight (open_device
// with place()).
class Replacement {
public:
    Replacement() = default;
    // Unless committed: throws the new file away, whatever state it is in, and lets the folder go.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Walks path and looks at what is there: refuses what the shared-folder rules refuse, a folder,
    // a file that may not be written and a folder that lets no files be made, then creates the
    // unfinished file (nothing for a pipe or a device).
    Outcome open(const std::string& path);
    // What the last walk found: opening's, or after commit() has walked again, its own.
    const Resolution& place() const { return walked_again_ ? now_ : where_; }
    // Whether the place is a pipe or a device, written straight rather than replaced.
    bool writes_straight() const;
    // The text-mode stream of the new contents; null for a pipe or a device, and once closed.
    std::FILE* stream() const { return stream_; }

    // Closes the stream, walks the path again and compares what it finds with the place held (it
    // may have become a pipe, a device, a folder or a file that may not be written, or lead
    // elsewhere, or not reach the folder held at all), gives the new file the permissions of the
    // file found there and puts it in that file's place, then removes what earlier runs that were
    // killed left beside it. Where the system can swap two names in one step (POSIX
    // renameat2), what the swap takes out of the place must be the file the walk found, or it is
    // swapped back at once and the run refused as changed; with nothing found there, the new
    // file takes the place only while it is still free. After a failure the new file is left to
    // the destructor, which throws it away.
    Outcome commit();

    // 0 when the folder that a model for path lands in lets this process make files, else the
    // reason, with the folder as named on the way in folder_name. 0 for a pipe or a device.
    static int check_folder(const std::string& path, std::string& folder_name);
    // Whether the name path leads to leaves no room for the hidden name of a model beside it,
    // which no step would then make: its target, as named on the way, in target, the bytes of
    // the target's own name in name_bytes, and the most it could have in longest.
    static bool name_too_long(const std::string& path, std::string& target, std::size_t& name_bytes,
                              std::size_t& longest);
    // The longest name the target of where may have, with room beside it for a hidden name.
    static std::size_t longest_target_name(const Resolution& where);

private:
    // Each system's steps (replacement_posix.cpp, replacement_windows.cpp), each 0 or the reason
    // it failed.
    int create_unfinished();
    // The permissions of the file the second walk found (read from that file itself), or a new
    // file's; where the file system keeps no permissions, the ones it gives are kept, silently.
    int give_mode() const;
    // Gives the file a hidden name where it has none and puts it in the place of what the second
    // walk found, with no interruption between the two.
    Outcome put_in_place();
    void release();  // no longer held
    // Removes the hidden name, if the file has one, so that nothing of it stays once let go.
    void remove_hidden_name();
    // Throws the unfinished file away, whatever state it is in: nothing of it remains.
    void discard();

    Resolution where_;  // where the model lands, as the path led when opened: held
    Resolution now_;    // where the path leads at commit()
    bool walked_again_ = false;
    std::string path_;
    std::FILE* stream_ = nullptr;  // the new contents; null once closed
    std::string name_;             // its hidden name, empty while it has none (or none yet)
    std::intptr_t handle_ = -1;  // its descriptor (Windows: HANDLE), which keeps it held and alive
    std::intptr_t folder_ = -1;  // POSIX: the folder it is made in, held; -1 on Windows
    int name_slot_ = -1;  // POSIX: where the interruption handler keeps its hidden name, or -1
    // POSIX: whether the file system keeps the permissions a file is given (vfat and some FUSE
    // file systems show every file with the same ones, whatever it was given).
    bool keeps_modes_ = true;
};

}  // namespace qbv::platform

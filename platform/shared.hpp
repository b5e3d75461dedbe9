// What the files of the system layer share among themselves, beside what it gives (platform.hpp),
// with the standard headers they all use beyond its own.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#endif

namespace qbv::platform {

constexpr int kNameAttempts = 100;  // hidden names tried before a folder counts as full of them

int error_or_io();  // errno of the call that has just failed, EIO when it gave none
// What comes before the name's last component: "" or a folder ending in '/' (Windows: '\', ':').
std::string folder_prefix(const std::string& name);
// ".001.xyz.qbv-" beside a target 001.xyz: the start of every hidden name of its unfinished files.
std::string hidden_stem(const std::string& target);
// hidden_stem(target) and eight lowercase hexadecimal digits, lowercase so that a folder that
// ignores letter case tells two apart as one that does.
std::string new_hidden_name(const std::string& target);
// Whether entry, beside a target named base, is a hidden name qbv gives it: the stem exactly so
// (another case is another program's), then eight lowercase hexadecimal digits, or six letters or
// digits (the mkstemp-style ending of qbv's files of earlier versions).
bool is_hidden_name_of(std::string_view entry, std::string_view base);

// Each system's steps of an output file, in the order it takes them. On Windows, with no folder
// held (the name is looked at again by itself), no shared folders and names not counted in bytes,
// the first four refuse nothing.
// Why the shared-folder rules refuse what is there: a third user's, or a file of the folder's
// owner that the sticky bit lets only them and root replace.
Refusal shared_rule(const Place& place);
// Step::length where the target's name leaves no room for a hidden name beside it.
Refusal room_for_a_hidden_name(const Place& place);
Refusal folder_writable(const Place& place);  // Step::folder where no files may be made there
// Nothing where the second walk, now, reached the folder and name held before; else changed, or
// the system's ENOENT where that folder has since been removed.
Refusal moved_since(const Place& now, const Place& before);
int check_writable(const Place& place);  // 0 where this process may write the file there
// Opens the pipe or device there, never through a link put there since and never waiting for a
// reader (no_reader where a pipe has none); changed where another file has taken its place.
Refusal open_straight(const Place& place, std::FILE*& stream);
// The unfinished file and its stream, which writes through a descriptor of its own, so that
// closing the stream leaves the file held.
int create_unfinished(const Place& place, UnfinishedFile& made, std::FILE*& stream);
// The permissions of the file the second walk found, read from that file itself, or a new file's;
// where the file system keeps none, those it gives stay.
int give_mode(const Unfinished& file, const Place& now);
// Names the file where it has no name and puts it in the place of what the second walk found,
// with no interruption between the two.
Refusal put_in_place(Unfinished& file, const Place& now);

// A file of qbv's own hidden name as it was seen, left by a run of this user that was killed.
struct Leftover {
    std::string name;          // its name in the folder (Windows: with the folder)
    std::uint64_t volume = 0;  // the file system it is on
    std::uint64_t id = 0;      // the file itself, on that file system
};

// The leftovers beside the target, looked for before the new model replaces the earlier one (so
// that a second name of that model shows as one): regular files of qbv's own hidden name, of this
// user, of a single link, none of this process's standard streams, no link followed.
std::vector<Leftover> find_leftovers(const Place& place);
// Removes, once the new model is in place, each leftover still the very file seen and of a single
// link, that no live run holds (its lock; on Windows, it opens with no sharing).
void remove_leftovers(const Place& place, const std::vector<Leftover>& leftovers);

#ifdef _WIN32

int errno_of(DWORD system_error);                   // as the errno value a message can name
std::wstring wide(const std::string& text);         // from the system's code page
bool delete_on_close(HANDLE handle, bool deleted);  // or no longer
// The volume and the 128-bit file id that together name one file; false for no disk file.
bool identify(HANDLE handle, FILE_ID_INFO& id);
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b);

// The lock that the console handler, on a thread of its own, takes to end the process, so that it
// does so only between the steps that keep a model safe.
struct Unlock {
    void operator()(SRWLOCK* lock) const { ReleaseSRWLockExclusive(lock); }
};
using Locked = std::unique_ptr<SRWLOCK, Unlock>;
Locked lock_out_the_handler();

struct Unfinished {
    Handle file;  // marked from its creation to its rename: closing it deletes the file
};

#else

bool same_inode(const struct stat& a, const struct stat& b);  // one file system, one inode
std::string proc_name(int fd);                                // fd, named through /proc
const sigset_t& caught_signals();  // the ending ones neither ignored nor blocked at start
bool ending_signal_waits();        // one of them has come while they were held back

// Holds the caught signals back for its lifetime: one that comes meanwhile is handled at its end,
// once the steps it guards are all done or all undone.
class SignalsHeld {
public:
    SignalsHeld() { (void)sigprocmask(SIG_BLOCK, &caught_signals(), &before_); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_{};
};

// An unfinished file's hidden name and its owner, made with the file before the name exists. The
// handler removes the name from when it is owned (just made, the caught signals held back) until
// it is withdrawn (it is the target's now, or another's); the owner removes it when it goes. Its
// address is its place in the handler's list: it is never copied or moved, nor allocated there.
class HiddenName {
public:
    HiddenName() = default;
    HiddenName(const HiddenName&) = delete;
    HiddenName& operator=(const HiddenName&) = delete;
    ~HiddenName() { remove(); }

    void own(int folder, std::string name);
    void withdraw();
    void remove();
    bool owned() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    static void remove_all();  // the handler's, async-signal-safe

private:
    std::string name_;  // none once withdrawn
    int folder_ = -1;
    HiddenName* next_ = nullptr;  // changed only with the caught signals held back
};

// The file, the folder it is made in (held for itself), and its hidden name once it has one.
struct Unfinished {
    Descriptor folder;
    Descriptor file;  // keeps it held, locked and alive
    HiddenName hidden;
    bool keeps_modes = true;  // not vfat's or some FUSE's, whose files all show one mode
};

#endif

}  // namespace qbv::platform

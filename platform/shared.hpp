// What the files of the system layer share among themselves, beside what it gives (platform.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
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

// What follows the target's name in every hidden name qbv gives: a mark that no other program
// puts there, so that only qbv's own files are ever taken for its leftovers.
constexpr std::string_view kMark = "qbv-";
// Hidden names tried before a folder counts as full of them.
constexpr int kNameAttempts = 100;

// errno of the C library call that has just failed, EIO when it gave none.
int error_or_io();

// What comes before the name's last component: "" or a folder ending in '/' (on Windows also '\'
// or a drive's ':').
std::string folder_prefix(const std::string& name);

// ".001.xyz.qbv-" beside a target 001.xyz: the start of every hidden name of its unfinished files.
std::string hidden_stem(const std::string& target);

// 32 bits drawn at random for a hidden name (each system's).
std::uint32_t random_bits();

// A new hidden name for an unfinished file of target: hidden_stem(target) and eight hexadecimal
// digits (lowercase, so that a folder that ignores letter case tells two apart as one that does).
std::string new_hidden_name(const std::string& target);

// Whether entry, a name in the folder of a target whose own name is base, is a hidden name qbv
// gives an unfinished file of that target: the stem exactly so (letter case included: another
// case is another program's name), then eight lowercase hexadecimal digits, or six letters or
// digits (the ending of the mkstemp-style names that qbv's files on POSIX may also carry).
bool is_hidden_name_of(std::string_view entry, std::string_view base);

// Closes a stream, all it holds written out: 0, or the error of the write or the close.
int close_stream(std::FILE* stream);

// Each system's steps of an output file, in the order OutputFile takes them.
// Why the shared-folder rules (POSIX) refuse to replace what is at the place: it is a third user's,
// or a file of the folder's owner that the sticky bit lets only them and root rename over.
Refusal shared_rule(const Place& place);
// 0 when the target of a regular file's place may be written by this process, else the reason.
int check_writable(const Place& place);
// Step::length where the target's name leaves no room for a hidden name beside it (POSIX: the
// file system's own limit; Windows counts no bytes).
Refusal room_for_a_hidden_name(const Place& place);
// Step::folder where this process may make no files in the folder held.
Refusal folder_writable(const Place& place);
// Opens the pipe or the device at the place for writing straight to it, in text mode, without
// waiting for a reader: ENXIO for a pipe that nobody reads. On POSIX by its name in the folder
// held, never following a link put there since; where the walk met it as a link of /proc
// (/dev/stdout), by that link.
int open_straight(const Place& place, std::FILE*& stream);
// Makes the unfinished file for the place, and its stream, which writes through a descriptor of
// its own so that closing it leaves the file held.
int create_unfinished(const Place& place, UnfinishedFile& made, std::FILE*& stream);
// Nothing when the second walk, now, reached the folder and the name held before; else the run is
// refused as changed, or where the folder held has since been removed, as the system says.
Refusal moved_since(const Place& now, const Place& before);
// The permissions of the file the second walk found (read from that file itself), or a new file's;
// where the file system keeps no permissions, the ones it gives are kept, silently.
int give_mode(const Unfinished& file, const Place& now);
// Gives the file a hidden name where it has none and puts it in the place of what the second walk
// found, with no interruption between the two.
Refusal put_in_place(Unfinished& file, const Place& now);

// A file of qbv's own hidden name, as it was seen: one that an earlier run of this user left when
// it was killed between naming and renaming its model (or on a file system without nameless
// files).
struct Leftover {
    std::string name;          // POSIX: its name in the folder; Windows: the name with its folder
    std::uint64_t volume = 0;  // the file system it is on
    std::uint64_t id = 0;      // the file itself, on that file system
};

// Looks beside the target for leftovers, before the new model replaces the earlier one, so that a
// second name of the earlier model still shows as one: only files with qbv's own hidden name,
// regular (no link followed, nothing else opened), of this user, with a single link, and not one of
// this process's standard streams.
std::vector<Leftover> find_leftovers(const Place& place);

// Removes, once the new model is in place, each leftover found beside the target whose name still
// leads to the very file seen, still of a single link, that no live run holds (POSIX: its lock;
// Windows: it can be opened with no sharing).
void remove_leftovers(const Place& place, const std::vector<Leftover>& leftovers);

#ifdef _WIN32

// Windows' reason for a failed call, as the errno value a message can name.
int errno_of(DWORD system_error);
// The reason for the call that has just failed, as errno_of gives it.
int last_errno();
// text, in the system's code page, as the wide characters Windows' calls take.
std::wstring wide(const std::string& text);
// Marks the file to be deleted when its last handle closes, or lifts that mark.
bool delete_on_close(HANDLE handle, bool deleted);
// The volume and the 128-bit file id that together name one file, or false for no disk file.
bool identify(HANDLE handle, FILE_ID_INFO& id);
// Whether two identities name one file.
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b);
// Writes text to handle as it is, with no C runtime stream in between; whatever it fails with.
void write_all(HANDLE handle, const char* text, std::size_t size);
// A handle that the console itself serves: a redirected stream (a file, a pipe, NUL) has no
// console mode.
bool on_console(DWORD which);

// Holds the console handler off for its lifetime: the handler, which runs on a thread of its own,
// takes the same lock, so that it ends the process only between the steps that keep a model safe.
class Locked {
public:
    Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked();
};

#else

// Whether two looks at a file saw the same one: its file system and its inode.
bool same_inode(const struct stat& a, const struct stat& b);
// The name through /proc of this process's descriptor fd.
std::string proc_name(int fd);

// The signals this run catches: the ending ones neither ignored nor blocked when it started.
const sigset_t& caught_signals();

// Holds the caught signals back for its lifetime: one that comes meanwhile is handled when it
// ends, once the steps it guards are all done or all undone. A signal ignored from the start is
// not held: held back, it would wait as if it were to be handled.
class SignalsHeld {
public:
    SignalsHeld() { (void)sigprocmask(SIG_BLOCK, &caught_signals(), &before_); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_{};
};

// Whether a caught signal has come while they are held back.
bool ending_signal_waits();

// The hidden name of an unfinished file and its owner, which the interruption handler knows from
// the moment the name exists until it is withdrawn (it is the target's now, or another's) or
// removed with its owner. The owner is made with the file, before its name exists, and its place
// in the handler's list is its own address: it is never copied or moved, and the handler reads it
// without allocating.
class HiddenName {
public:
    HiddenName() = default;
    HiddenName(const HiddenName&) = delete;
    HiddenName& operator=(const HiddenName&) = delete;
    ~HiddenName() { remove(); }

    // name in folder is this owner's from now on; called with the caught signals held back, just
    // after the name was made.
    void own(int folder, std::string name);
    // The name is no longer this owner's to remove.
    void withdraw();
    // Removes the name, if it is still this owner's.
    void remove();
    bool owned() const { return owned_; }
    const std::string& name() const { return name_; }

    // Removes every name still owned: the handler's, with async-signal-safe calls only.
    static void remove_all();

private:
    std::string name_;
    int folder_ = -1;
    bool owned_ = false;
    // The next owner in the handler's list, changed only with the caught signals held back.
    HiddenName* next_ = nullptr;
};

#endif

}  // namespace qbv::platform

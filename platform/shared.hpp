// What the files of the system layer share among themselves, beside what it gives (platform.hpp),
// with the standard headers they all use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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
std::uint32_t random_bits();  // 32 bits drawn at random, each system's way
// hidden_stem(target) and eight lowercase hexadecimal digits (lowercase, so that a folder that
// ignores letter case tells two apart as one that does).
std::string new_hidden_name(const std::string& target);
// Whether entry, beside a target whose own name is base, is a hidden name qbv gives it: the stem
// exactly so (another letter case is another program's name), then eight lowercase hexadecimal
// digits, or six letters or digits (the mkstemp-style ending qbv's files on Linux may carry).
bool is_hidden_name_of(std::string_view entry, std::string_view base);
// Closes a stream, all it holds written out: 0, or the error of the write or the close.
int close_stream(std::FILE* stream);

// Each system's steps of an output file, in the order OutputFile takes them (on Windows those of a
// folder held refuse nothing). Why the shared-folder rules refuse what is at the place: it is a
// third user's, or a file of the folder's owner that the sticky bit lets only them and root
// replace.
Refusal shared_rule(const Place& place);
// 0 when this process may write the regular file at the place, else the reason.
int check_writable(const Place& place);
// Step::length where the target's name leaves no room for a hidden name beside it, by the file
// system's own limit.
Refusal room_for_a_hidden_name(const Place& place);
// Step::folder where this process may make no files in the folder held.
Refusal folder_writable(const Place& place);
// Opens the pipe or device at the place to write to it straight, in text mode, without waiting for
// a reader (ENXIO where a pipe has none): by its name in the folder held, never following a link
// put there since, or where the walk met it as a link of /proc (/dev/stdout), by that link.
int open_straight(const Place& place, std::FILE*& stream);
// Makes the unfinished file and its stream, which writes through a descriptor of its own, so that
// closing the stream leaves the file held.
int create_unfinished(const Place& place, UnfinishedFile& made, std::FILE*& stream);
// Nothing where the second walk, now, reached the folder and the name held; else changed, or the
// system's ENOENT where that folder has since been removed.
Refusal moved_since(const Place& now, const Place& before);
// Gives the file the permissions of the one the second walk found, read from that file itself, or
// a new file's; where the file system keeps no permissions, the ones it gives stay, silently.
int give_mode(const Unfinished& file, const Place& now);
// Gives the file a hidden name where it has none and puts it in the place of what the second walk
// found, with no interruption between the two.
Refusal put_in_place(Unfinished& file, const Place& now);

// A file of qbv's own hidden name as it was seen: one that a run of this user left when it was
// killed while its model had that name.
struct Leftover {
    std::string name;          // its name in the folder (Windows: with the folder)
    std::uint64_t volume = 0;  // the file system it is on
    std::uint64_t id = 0;      // the file itself, on that file system
};

// The leftovers beside the target, looked for before the new model replaces the earlier one, so
// that a second name of the earlier model still shows as one: only files of qbv's own hidden name,
// regular (no link followed, nothing else opened), of this user, of a single link, and none of
// this process's standard streams.
std::vector<Leftover> find_leftovers(const Place& place);
// Removes, once the new model is in place, each leftover whose name still leads to the very file
// seen, still of a single link, that no live run holds (its lock; Windows: no sharing).
void remove_leftovers(const Place& place, const std::vector<Leftover>& leftovers);

#ifdef _WIN32

int errno_of(DWORD system_error);            // Windows' reason for a failed call, as an errno value
int last_errno();                            // errno_of the call that has just failed
std::wstring wide(const std::string& text);  // from the system's code page
// Marks the file to be deleted when its last handle closes, or lifts that mark.
bool delete_on_close(HANDLE handle, bool deleted);
// The volume and the 128-bit file id that together name one file, or false for no disk file.
bool identify(HANDLE handle, FILE_ID_INFO& id);
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b);
// Writes text to handle as it is, with no C runtime stream in between; whatever it fails with.
void write_all(HANDLE handle, const char* text, std::size_t size);
// Whether the console itself serves a standard handle: a file, a pipe or NUL has no console mode.
bool on_console(DWORD which);

// The lock the console handler, on a thread of its own, takes before it ends the process, so that
// it does so only between the steps that keep a model safe: held for the owner's lifetime.
struct Unlock {
    void operator()(SRWLOCK* lock) const;
};
using Locked = std::unique_ptr<SRWLOCK, Unlock>;
Locked lock_out_the_handler();

#else

bool same_inode(const struct stat& a, const struct stat& b);  // one file system, one inode
std::string proc_name(int fd);  // this process's descriptor fd, named through /proc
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

// An unfinished file's hidden name and its owner, made with the file before the name exists: the
// interruption handler removes it from the moment the name exists until it is withdrawn (it is
// the target's now, or another's), and the owner removes it when it goes. Its place in the
// handler's list is its own address, so it is never copied or moved, and the handler reads it
// without allocating.
class HiddenName {
public:
    HiddenName() = default;
    HiddenName(const HiddenName&) = delete;
    HiddenName& operator=(const HiddenName&) = delete;
    ~HiddenName() { remove(); }

    // name in folder, just made, is this owner's: called with the caught signals held back.
    void own(int folder, std::string name);
    void withdraw();
    void remove();
    bool owned() const { return owned_; }
    const std::string& name() const { return name_; }
    // Removes every name still owned: the handler's, with async-signal-safe calls only.
    static void remove_all();

private:
    std::string name_;
    int folder_ = -1;
    bool owned_ = false;
    HiddenName* next_ = nullptr;  // changed only with the caught signals held back
};

#endif

}  // namespace qbv::platform

// The operating system as the program uses it, and nothing more: streams, the one file a run
// replaces, and interruptions. Every call answers with an errno-style code (0 for success) and
// never builds a message; one implementation per system (posix.cpp, windows.cpp) is chosen by the
// build, with what both share (shared.cpp). This is also where a test build makes a system call
// fail (faults.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qbv::platform {

// Standard streams.

// Opens each standard descriptor that the program was started without (0, 1 or 2 closed) on the
// null device, before anything else is opened: a file opened later would otherwise take that
// number, and what is read from or written to the stream would come from or go into it. The
// stream still fails as a closed one does (EBADF). 0, or the reason the null device cannot be
// opened. Called first thing in main.
int open_missing_standard_streams();

bool is_terminal(std::FILE* stream);

// True when stream is open on the file at path (the same file, not merely the same name: links are
// followed). False when either is no file on a disk, or path does not exist.
bool same_file(std::FILE* stream, const std::string& path);

// True when input reads from what path leads to: the same file, or the same pipe (a FIFO at
// path, or a link to the pipe itself such as /proc/self/fd/0), links followed. False for a
// device (a terminal, the null device), and when path does not exist.
bool reads_from(std::FILE* input, const std::string& path);

// The error of an output call on a C stream that has just failed: errno, EIO when it gave none.
// (Windows' C runtime says EINVAL for a pipe whose reader has gone; that is a broken pipe, EPIPE.)
int output_error();

// Writes all of data to the stream, after what the stream itself still holds; 0, or the error that
// stopped it. What reaches standard output is remembered, so that an interruption's message can
// start a line of its own.
int write_out(std::FILE* stream, const char* data, std::size_t size);

// Names.

// What a name leads to: nothing, a file, a folder, a pipe (FIFO), or a device or socket.
enum class FileKind { absent, regular, directory, pipe, other };

// Why a name in a shared folder (sticky, and writable by others: /tmp) is not used, as the
// kernel's protected_symlinks and protected_regular rules have it for a plain open: a link is
// followed there only when it belongs to the runner or to the folder's owner, and a file that
// belongs to neither is not replaced. root is held to the same rules.
enum class SharedRefusal { none, link, file };

// Where a name leads, looked at now.
struct Resolution {
    std::string target;  // the chain's last name: the name itself when it is no link
    // Where a model written for it lands: the identity of the target's folder (its device and
    // inode on POSIX) with the target's own name, so that two chains leading to the same place
    // compare equal whatever their text. Empty when the folder cannot be looked at.
    std::string place;
    FileKind kind = FileKind::absent;  // what a plain open of the name itself would find
    SharedRefusal refusal = SharedRefusal::none;
    std::string refused;        // the link or file so refused, as named on the way
    std::string shared_folder;  // the shared folder it lies in
    // The folder that holds the target, held from the walk on (POSIX: a descriptor), and the
    // target's own name in it: every later step acts there, and never looks the path up again.
    // -1 where the walk did not reach it (a folder on the way is missing), and on Windows.
    std::intptr_t folder = -1;
    std::string name;
    std::string folder_name;  // that folder as named on the way ("." for the current one)
};

// Walks path one name at a time as the system does, following each symbolic link met, folders'
// links too (at most 40, the system's own limit, then ELOOP), and applying the shared-folder rules
// to every one of them, and ends holding the folder of the target. ENXIO when the chain ends in
// something that is no file name (a link of /proc such as "pipe:[...]") while a plain open would
// find a file. What resolution held before is let go first. On Windows a link is taken as the
// file it is: the target is path.
int resolve(const std::string& path, Resolution& resolution);

// The folder of a resolution no longer held.
void let_go(Resolution& resolution);

// 0 when the target of where may be written by this process, else the reason (EACCES, EROFS...).
int check_writable(const Resolution& where);

// 0 when this process may make files in the folder that where holds, else the reason (EACCES,
// EROFS...). Always 0 on Windows, and where the walk did not reach the folder.
int check_folder_writable(const Resolution& where);

// Opens a device or a pipe at path for writing straight to it, in text mode, without waiting for
// a reader: ENXIO for a pipe that nobody reads.
// On POSIX it is opened by its name in the folder that where holds, never following a link put
// there since; a device that the walk met as a link of /proc (/dev/stdout) by that link.
int open_straight(const Resolution& where, std::FILE*& stream);

// Closes a stream, all it holds written out: 0, or the error of the write or the close.
int close_stream(std::FILE*& stream);

// The unfinished model.

// A new file beside the one it will replace, written through stream. It has no name while it is
// written where the system allows that (Linux O_TMPFILE); elsewhere a hidden name beside the
// target that only qbv gives (".001.xyz.qbv-" and six letters or digits; on Windows eight
// hexadecimal digits), held by this process (an exclusive lock; on Windows, no sharing and
// delete-on-close) until it takes the target's place, so that no other run takes it for a
// leftover. An interruption removes it (see catch_interruptions).
struct UnfinishedFile {
    std::FILE* stream = nullptr;  // the new contents, text mode; null once closed
    std::string name;             // its hidden name, empty while it has none (or none yet)
    std::intptr_t holder = -1;    // descriptor or handle that keeps it held, and alive
    std::intptr_t folder = -1;    // POSIX: the folder it is made in, held; -1 on Windows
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

// A file of qbv's own hidden name, as it was seen: one that an earlier run of this user left when
// it was killed between naming and renaming its model (or on a file system without nameless
// files).
struct Leftover {
    std::string name;          // POSIX: its name in the folder; Windows: the name with its folder
    std::uint64_t volume = 0;  // the file system it is on
    std::uint64_t id = 0;      // the file itself, on that file system
};

// Looks beside target for leftovers, before the new model replaces the earlier one, so that a
// second name of the earlier model still shows as one: only files with qbv's own hidden name,
// regular (no link followed, nothing else opened), of this user, with a single link, and not
// one of this process's standard streams.
std::vector<Leftover> find_leftovers(const Resolution& where);

// Removes, once the new model is in place, each leftover found beside the target of where whose
// name still leads to the very file seen, still of a single link, that no live run holds (POSIX:
// its lock; Windows: it can be opened with no sharing).
void remove_leftovers(const Resolution& where, const std::vector<Leftover>& leftovers);

// The console window.

// The console a run was started in, as far as the system tells: whether its window is the
// program's own (it closes when the program ends) and whether the standard streams are on it.
struct ConsoleWindow {
    // Processes attached to the console, the program included; 0 when there is no console or the
    // system cannot say (Windows' GetConsoleProcessList fails when every stream is a pipe), and
    // always 0 on POSIX, where a terminal belongs to whoever started the program and stays open.
    unsigned long processes;
    bool input_on_console;   // standard input reads the console, not a file or a pipe
    bool output_on_console;  // standard output writes to the console
    bool error_on_console;   // standard error writes to the console
};

ConsoleWindow console_window();

// Gets the console ready for the wait for Enter, before its prompt shows: from now on Ctrl-C,
// Ctrl-Break or closing the window end the process at once with status, the finished run's own
// exit status, after a line end; what was typed ahead is discarded. Only called when
// console_window() showed standard input on the console; does nothing on POSIX.
void prepare_wait_for_enter(int status);

// Reads the console until Enter or end of input, after prepare_wait_for_enter() and the prompt;
// returns at once on POSIX.
void wait_for_enter();

// Interruptions.

// From now on, every signal that would end the process by default and comes from outside it
// (on POSIX the real-time signals and SIGSYS among them; on Windows, Ctrl-C, Ctrl-Break and
// closing the console) ends it at once, until finish_run(): the handler removes the unfinished
// file's hidden name if it has one (a nameless one goes with the process), writes line on
// standard error (after a line end, when the console is a terminal whose last line is open, or
// on POSIX where the terminal has just shown the Ctrl-C typed there) and ends the process as one
// ended by that signal (on POSIX by the signal itself, so that the caller sees 128 + its number;
// on Windows with STATUS_CONTROL_C_EXIT). On POSIX the handler never waits: a message that
// cannot be written within about a second is given up. A signal ignored at start stays ignored
// and never counts as an interruption; SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or
// a file size limit is an ordinary write error. line is kept, not copied.
void catch_interruptions(const char* line);

// The model is in place: an interruption from now on no longer changes how the run ends.
void finish_run();

// The run has failed, and its refusal, its last line, follows on standard error. On Windows,
// where the console handler runs beside the run, an interruption from now on changes nothing, so
// that exactly one of the two lines is written; one that has begun ends the process before this
// returns. On POSIX the handler interrupts the run itself and still ends it.
void refusal_follows();

}  // namespace qbv::platform

// The operating system as the program uses it, and nothing more: streams, the one file a run
// replaces, and interruptions. Every call answers with an errno-style code (0 for success) and
// never builds a message; one implementation per system (posix.cpp, windows.cpp) is chosen by the
// build. This is also where a test build makes a system call fail (faults.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qbv::platform {

// Links followed from a name before the chain counts as a loop, as the system itself counts them
// when it opens a path.
constexpr int kMaxLinkHops = 40;

// --- Standard streams ---------------------------------------------------------------------------

bool is_terminal(std::FILE* stream);

// True when stream is open on the file at path (the same file, not merely the same name: links are
// followed). False when either is no file on a disk, or path does not exist.
bool same_file(std::FILE* stream, const std::string& path);

// The error of an output call on a C stream that has just failed: errno, EIO when it gave none.
// (Windows' C runtime says EINVAL for a pipe whose reader has gone; that is a broken pipe, EPIPE.)
int output_error();

// Writes all of data to the stream, after what the stream itself still holds; 0, or the error that
// stopped it. An interruption stops it even part-way through, when a pipe or a paused terminal has
// taken only some of the data and would hold the rest up: EINTR.
int write_out(std::FILE* stream, const char* data, std::size_t size);

// --- Names
// ----------------------------------------------------------------------------------------

enum class FileKind { absent, regular, directory, other };

// The name that the chain of symbolic links starting at path leads to (path itself when it is no
// link), in target. ELOOP when the chain is longer than kMaxLinkHops. On Windows a link is taken
// as the file it is: target is path.
int resolve_links(const std::string& path, std::string& target);

// What is at name, links followed.
FileKind file_kind(const std::string& name);

// 0 when the file at name may be written by this process, else the reason (EACCES, EROFS...).
int check_writable(const std::string& name);

// Opens a device or a pipe at path for writing straight to it, in text mode.
int open_straight(const std::string& path, std::FILE*& stream);

// --- The unfinished model
// -------------------------------------------------------------------------

// A new file beside the one it will replace, written through stream. It has no name while it is
// written where the system allows that (Linux O_TMPFILE); elsewhere a hidden, unique name beside
// the target (".001.xyz." and six letters or digits; on Windows eight hexadecimal digits), held
// by this process (an exclusive lock; on Windows, no sharing and delete-on-close) until it takes
// the target's place, so that no other run takes it for a leftover.
struct UnfinishedFile {
    std::FILE* stream = nullptr;  // the new contents, text mode; null once closed
    std::string name;             // its hidden name, empty while it has none
    std::intptr_t holder = -1;    // descriptor or handle that keeps it held, and alive
    bool nameless = false;        // created without a name, to be given one at the end
    bool kept = false;            // it is meant to outlive the process (delete-on-close lifted)
};

// Creates the unfinished file for the target name (links already resolved) in its folder.
int create_unfinished(const std::string& target, UnfinishedFile& file);

// Removes, beside target, the unfinished files of earlier runs that ended without cleaning up
// (killed, or the machine stopped): files with such a hidden name that no live process holds.
void sweep_leftovers(const std::string& target);

// The steps that finish the file, in this order; each returns 0 or the reason it failed, and
// after a failure only discard() is left.
int close_stream(UnfinishedFile& file);                          // all contents written out
int give_mode(UnfinishedFile& file, const std::string& target);  // the target's permissions
int give_name(UnfinishedFile& file, const std::string& target);  // a hidden name, kept on exit
int replace(UnfinishedFile& file, const std::string& target);    // in the place of target
void release(UnfinishedFile& file);                              // no longer held

// Throws the unfinished file away, whatever state it is in: nothing of it remains.
void discard(UnfinishedFile& file);

// --- The console window
// --------------------------------------------------------------------------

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

// Discards what was typed ahead, then reads the console until Enter or end of input. Ctrl-C,
// Ctrl-Break or closing the window during the wait end the process at once with status, the
// finished run's own exit status. Only called when console_window() showed standard input on the
// console; returns at once on POSIX.
void wait_for_enter(int status);

// --- Interruptions
// --------------------------------------------------------------------------------

using InterruptionHandler = void (*)(int number);

// Calls on_interruption from the handler of every signal that would end the process by default
// (on Windows, with 1 + the console event for Ctrl-C, Ctrl-Break and closing the console), leaving
// alone any that was ignored at start; ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a
// file size limit is an ordinary write error. A read blocked at a prompt returns with an error.
void catch_interruptions(InterruptionHandler on_interruption);

// Whether an interruption ends a read of standard input that is blocked waiting for input: on
// POSIX the signal does (the read fails with EINTR); on Windows a read of a pipe goes on waiting,
// while the handler runs on a thread of its own.
bool interruption_ends_blocked_read();

// Ends the process at once, from the interruption handler's own thread, as one ended by the
// interruption: no stream is flushed, no other thread is waited for. Only where
// interruption_ends_blocked_read() is false.
[[noreturn]] void end_at_once_as_interrupted(int number);

// Waits a moment for an interruption handler still on its way: Windows ends a console read at
// Ctrl-C before the handler, on a thread of its own, has run. Returns at once elsewhere.
void wait_for_interruption_handler();

// Ends the process as one ended by the interruption number (from the handler): on POSIX by the
// signal itself, so that the caller sees 128 + its number; on Windows with STATUS_CONTROL_C_EXIT.
[[noreturn]] void end_as_interrupted(int number);

}  // namespace qbv::platform

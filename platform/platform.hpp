// The operating system as qbv uses it, and nothing more: the standard streams, where a name leads,
// the output file that takes an earlier model's place whole or not at all, the leftovers of killed
// runs, the signals and console events that end a run, and the console window. Every guarantee it
// keeps, and whom each protects from what, is the last table of docs/refusals.md. Its calls answer
// with an errno-style code or a Refusal and never build a message. Each job is one file per system
// (_posix.cpp, _windows.cpp) beside what both share (output_file.cpp, shared.hpp), and a test build
// makes its system calls fail here (faults.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace qbv::platform {

// A descriptor (POSIX) or a handle (Windows) with its owner: closed when the owner goes, moved but
// never copied, so that exactly one owner closes it.
template <typename System>
class Owned {
public:
    using Value = typename System::Value;
    Owned() = default;
    explicit Owned(Value value) : value_(value) {}
    Owned(Owned&& other) noexcept : value_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { reset(); }
    Value get() const { return value_; }
    bool held() const { return System::held(value_); }
    // The value, no longer closed by this owner.
    Value release() { return std::exchange(value_, System::none()); }
    void reset(Value value = System::none()) {
        if (held()) {
            System::close(value_);
        }
        value_ = value;
    }

private:
    Value value_ = System::none();
};

#ifdef _WIN32
struct HandleSystem {
    using Value = void*;  // a HANDLE
    static Value none();  // INVALID_HANDLE_VALUE
    static bool held(Value handle);
    static void close(Value handle);
};
using Handle = Owned<HandleSystem>;
#else
struct DescriptorSystem {
    using Value = int;
    static constexpr Value none() { return -1; }
    static bool held(Value fd) { return fd >= 0; }
    static void close(Value fd);
};
using Descriptor = Owned<DescriptorSystem>;
#endif

// What a name leads to: nothing, a file, a folder, a pipe (FIFO), or a device or socket.
enum class FileKind { absent, regular, directory, pipe, other };

// Where a name leads, as a walk found it, held for as long as the place lives.
struct Place {
    std::string target;                // the chain's end, as named on the way: the name itself, no link
    FileKind kind = FileKind::absent;  // what a plain open of the name itself would find there
#ifndef _WIN32
    std::string folder_name;  // the folder that holds the target, as named on the way ("." for here)
    std::string name;         // the target's own name in it
    // That folder, held: every later step acts in it and never looks the path up again. Not held
    // where a folder on the way is missing (nothing can be made there), nor where a link of /proc
    // leads to a pipe or a device, which is then opened by that link.
    Descriptor folder;
    // What is there, held as a place in the file system that opens nothing (O_PATH), and who it
    // is, its device and inode, as a later look must find it again; nothing where nothing is there.
    Descriptor file;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
#endif
};

// What refuses a model, in the order a run meets them; each names what its message needs.
enum class Step {
    none,               // nothing refused
    walk,               // the walk failed for error (ELOOP, ENOTDIR, EISDIR, EACCES...)
    no_file_name,       // the chain ends in name, no file name (a link of /proc to a deleted file)
    closed_descriptor,  // the chain ends in name, a descriptor of /proc that is not open
    shared_link,        // name, a link in the shared folder folder, is a third user's
    shared_file,        // name, a file in the shared folder folder, is a third user's
    owners_file,        // name, in the shared folder folder, is its owner's, and the runner not root
    target,             // a folder, a file that may not be written, a device that will not open: error
    no_reader,          // a pipe that nobody reads
    length,             // name, of name_bytes, leaves no room for a hidden name: at most longest
    folder,             // the folder folder lets this process make no files: error
    create,             // the unfinished file cannot be made: error
    write,              // its contents cannot all be written out and closed: error
    became_pipe,        // the target has since become a pipe
    became_device,      // the target has since become a device
    changed,            // the path leads elsewhere now, or another file is in the target's place
    mode,               // the target's permissions cannot be given to the new file: error
    rename,             // the new file cannot be named or put in the target's place: error
};

// Why a model is refused: the step and what its message names. Step::none refuses nothing.
struct Refusal {
    Refusal() = default;
    Refusal(Step refused, int error_number = 0, std::string named = {}, std::string in = {})
        : step(refused), error(error_number), name(std::move(named)), folder(std::move(in)) {}
    explicit operator bool() const { return step != Step::none; }

    Step step = Step::none;
    int error = 0;
    std::string name;
    std::string folder;
    std::size_t name_bytes = 0;
    std::size_t longest = 0;
};

// Walks path one name at a time as the system does, following every symbolic link met, folders'
// links too (at most 40, the system's own limit, then ELOOP), judging each by the shared-folder
// rules, and ends holding the folder of the target and what is there. An absolute name starts at
// the root, "/" itself. A last name followed by a slash must be a folder, as for the system: EISDIR
// where nothing is there, ENOTDIR for anything else. place is what the walk found, and empty when
// it refuses. On Windows a link is taken as the file it is: the target is path.
Refusal walk(const std::string& path, Place& place);

// An unfinished file, each system's, and its owner, which throws it away.
struct Unfinished;
struct DiscardUnfinished {
    void operator()(Unfinished* file) const;
};
using UnfinishedFile = std::unique_ptr<Unfinished, DiscardUnfinished>;

// The file a model is written to, from the walk to its place. For a regular file or nothing there it
// is an unfinished file made beside the target, with no name while it is written where the system
// allows that (Linux O_TMPFILE), elsewhere a hidden name beside it that only qbv gives
// (".001.xyz.qbv-" and eight hexadecimal digits), held by this process (an exclusive lock; on
// Windows no sharing and delete-on-close) until it takes the target's place, so that no other run
// takes it for a leftover; an interruption removes it (catch_interruptions). A pipe or a device found
// there is written straight instead, and nothing is made.
class OutputFile {
public:
    // Walks path and holds the place it leads to; nothing is made yet.
    explicit OutputFile(std::string path);
    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&&) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Unless committed: the stream closed and the unfinished file thrown away, whatever its state.
    ~OutputFile();

    // What refuses a model whatever the answers, known from the walk: the target's name leaves no
    // room for a hidden name beside it.
    Refusal refusal_before_asking() const;
    // Step::folder when the folder a model lands in lets this process make no files; nothing for a
    // pipe or a device, or where the walk did not reach a folder.
    Refusal folder_refusal() const;
    // Refuses what the walk refused, what the shared-folder rules refuse, a folder and a file that may
    // not be written and a folder that lets no files be made, then makes the unfinished file, or
    // opens the pipe or device there (without waiting for a reader).
    Refusal open();
    // The text-mode stream of the new contents, once open; null once closed.
    std::FILE* stream() const { return stream_.get(); }
    // Closes the stream, all of it written out; for a new file, walks the path again and compares
    // what it finds with the place held (it may have become a pipe, a device, a folder or a file
    // that may not be written, or lead elsewhere, or not reach the folder held at all), gives the new
    // file the permissions of the file found there and puts it in that file's place, then removes
    // what earlier runs that were killed left beside it. Where the system can swap two names in one
    // step (POSIX renameat2), what the swap takes out of the place must be the file the walk found,
    // or it is swapped back at once and the run refused as changed; with nothing found there, the
    // new file takes the place only while it is still free. After a refusal the new file is left to
    // the destructor.
    Refusal commit();

private:
    struct CloseStream {
        void operator()(std::FILE* stream) const { (void)std::fclose(stream); }
    };
    std::string path_;
    Place place_;
    Refusal walked_;  // what the walk refused, if it did: made after place_, which the walk fills
    UnfinishedFile unfinished_;  // null for a pipe or a device, and once in place
    // Closed before the unfinished file is thrown away, which it is declared after.
    std::unique_ptr<std::FILE, CloseStream> stream_;
};

// Opens each standard descriptor that the program was started without (0, 1 or 2 closed) on the
// null device, before anything else is opened: a file opened later would otherwise take that
// number, and what is read from or written to the stream would come from or go into it. The stream
// still fails as a closed one does (EBADF). 0, or the reason the null device cannot be opened.
int open_missing_standard_streams();

// Whether the stream is the console itself: a terminal, on Windows the console (not NUL).
bool is_terminal(std::FILE* stream);

// True when path leads to the file or the pipe that stream is open on: the same file, not merely
// the same name, or the same pipe (a FIFO at path, or a link to the pipe itself such as
// /dev/stdout or /proc/self/fd/1), links followed. False for a device (a terminal, the null
// device), which a model may share with a stream, and when path does not exist. On Windows, where
// no name in a folder leads to a pipe, only the same file counts.
bool leads_to_stream(std::FILE* stream, const std::string& path);

// The error of an output call on a C stream that has just failed: errno, EIO when it gave none.
// (Windows' C runtime says EINVAL for a pipe whose reader has gone; that is a broken pipe, EPIPE.)
int output_error();

// Writes all of data to the stream, after what the stream itself still holds; 0, or the error that
// stopped it. Standard output is the console's, whose writer keeps for an interruption whether its
// last line is open, so that the interruption's message starts a line of its own.
int write_out(std::FILE* stream, const char* data, std::size_t size);

// From now on, every signal that would end the process by default and comes from outside it
// (on POSIX the real-time signals the C library leaves to programs and SIGSYS among them; on
// Windows, Ctrl-C, Ctrl-Break and closing the console) ends it at once, whenever it comes: the
// handler removes the unfinished files' hidden names (a nameless one goes with the process), so
// that before a model is in place the earlier one stays and after it the new one, writes line on
// standard error (after a line end, when the console is a terminal whose last line is open, or on
// POSIX where the terminal has just shown the Ctrl-C typed there) and ends the process as one
// ended by that signal (on POSIX by the signal itself, so that the caller sees 128 + its number;
// on Windows with STATUS_CONTROL_C_EXIT). On POSIX the handler never waits: a message that cannot
// be written within about a second is given up. A signal ignored or blocked at start is left as
// it is and never counts as an interruption; SIGPIPE and SIGXFSZ are ignored, so that a closed
// pipe or a file size limit is an ordinary write error. line is kept, not copied.
void catch_interruptions(const char* line);

// The run has failed, and its refusal, its last line, follows on standard error. On Windows,
// where the console handler runs beside the run, an interruption from now on changes nothing, so
// that exactly one of the two lines is written; one that has begun ends the process before this
// returns. On POSIX the handler interrupts the run itself and still ends it.
void refusal_follows();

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

}  // namespace qbv::platform

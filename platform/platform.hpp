// The operating system as qbv uses it, and nothing more: the standard streams, where a name leads,
// the output file that takes an earlier model's place whole or not at all, the leftovers of killed
// runs, the signals and console events that end a run, and the console window; the last table of
// docs/refusals.md says whom each of its guarantees protects from what. Its calls answer with an
// errno-style code or a Refusal, never a message; each job is a file per system (_posix.cpp,
// _windows.cpp) beside what both share (output_file.cpp, shared.hpp), and a test build makes its
// system calls fail here (faults.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace qbv::platform {

// A descriptor (Linux) or a handle (Windows) with its owner, which closes it: moved, never copied.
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
    ~Owned() { reset(); }
    Value get() const { return value_; }
    bool held() const { return System::held(value_); }
    Value release() { return std::exchange(value_, System::none()); }  // no longer closed here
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
    // INVALID_HANDLE_VALUE. NOLINTNEXTLINE(performance-no-int-to-ptr): as windows.h defines it
    static Value none() { return reinterpret_cast<Value>(static_cast<std::intptr_t>(-1)); }
    static bool held(const void* handle) { return handle != nullptr && handle != none(); }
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
    std::string target;                // the chain's end, as named on the way
    FileKind kind = FileKind::absent;  // what a plain open of the name would find there
#ifndef _WIN32
    std::string folder_name;  // the target's folder, as named on the way ("." for the current one)
    std::string name;         // the target's own name in it
    // That folder, where every later step acts; none where a folder on the way is missing or a link
    // of /proc (/dev/stdout) leads to a pipe or a device.
    Descriptor folder;
    Descriptor file;  // what is there, held as a place that opens nothing (O_PATH), and who it is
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
    owners_file,    // name, in the shared folder folder, is its owner's, and the runner not root
    target,         // a folder, a file that may not be written, a device that will not open
    no_reader,      // a pipe that nobody reads
    length,         // name, of name_bytes, leaves no room for a hidden name: at most longest
    folder,         // the folder folder lets this process make no files
    create,         // the unfinished file cannot be made
    write,          // its contents cannot all be written out and closed
    became_pipe,    // the target has since become a pipe
    became_device,  // the target has since become a device
    changed,        // the path leads elsewhere now, or another file is in the target's place
    mode,           // the target's permissions cannot be given to the new file
    rename,         // the new file cannot be named or put in the target's place
};

// Why a model is refused: the step, the system's reason if any, and what its message names.
struct Refusal {
    Refusal() = default;
    // cppcheck-suppress noExplicitConstructor ; a step alone is a refusal that names nothing more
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

// Walks path a name at a time as the system does (at most 40 links, each where the shared-folder
// rules allow it; an absolute name from the root itself; a last name and a slash as a folder) and
// holds the target's folder and what is there; on Windows the target is path, a link or not.
Refusal walk(const std::string& path, Place& place);

struct Unfinished;  // each system's, thrown away by its owner
struct DiscardUnfinished {
    void operator()(Unfinished* file) const;
};
using UnfinishedFile = std::unique_ptr<Unfinished, DiscardUnfinished>;

// The file a model is written to, from the walk to its place: a file made beside the target,
// nameless (Linux O_TMPFILE) or under a hidden name only qbv gives, and held so that no other run
// takes it for a leftover, or the pipe or device there, written straight; unless committed, it goes
// with its owner, whatever its state.
class OutputFile {
public:
    explicit OutputFile(std::string path);  // walks path and holds the place; makes nothing yet

    // What refuses a model whatever the answers: the name leaves no room for a hidden name.
    Refusal refusal_before_asking() const;
    Refusal folder_refusal() const;  // Step::folder where the folder lets this process make none
    // Makes the unfinished file, or opens the pipe or device without waiting for a reader, unless
    // the walk, the shared-folder rules, a folder or file that may not be written refuse it.
    Refusal open();
    std::FILE* stream() const { return stream_.get(); }  // the text-mode stream, once open
    // Closes the stream, and for a new file walks the path again, which must lead to what may be
    // replaced in the folder and name held, gives it that file's permissions, swaps it in (Linux:
    // refused as changed unless what comes out is the file the walk found) and sweeps leftovers.
    Refusal commit();

private:
    std::string path_;
    Place place_;
    Refusal walked_;             // what the walk refused: made after place_, which the walk fills
    UnfinishedFile unfinished_;  // null for a pipe or a device, and once in place
    // Closed first, declared last.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_{nullptr, std::fclose};
};

// Opens each standard descriptor the program was started without on the null device, so that no
// file later takes its number, and the stream still fails as a closed one does: 0, or the reason.
int open_missing_standard_streams();

// Whether the stream is the console itself: a terminal, on Windows the console (not NUL).
bool is_terminal(std::FILE* stream);

// Whether the stream is a pipe (or a socket), whose reader, such as tee, may show on the terminal
// what is written to it.
bool is_pipe(std::FILE* stream);

// Whether the terminal that stream reads already holds input not yet read: a paste, or lines
// typed before they were asked for. A terminal hands its input over a line at a time, so at the
// start of a line the stream itself holds none of it. False when it can tell none.
bool input_typed_ahead(std::FILE* stream);

// Whether path leads to the file or the pipe (a FIFO, /dev/stdout) stream is open on, links
// followed; never for a device, which a model may share with a stream.
bool leads_to_stream(std::FILE* stream, const std::string& path);

// errno of a failed output call on a C stream: EIO for none, EPIPE for a reader gone.
int output_error();

// Writes all of data to the stream, after what it still holds: 0, or the error that stopped it;
// standard output's writer keeps whether its line is open, for an interruption's message.
int write_out(std::FILE* stream, const char* data, std::size_t size);

// From now on every signal that would end the process and comes from outside it (on Windows
// Ctrl-C, Ctrl-Break, closing the console), unless ignored or blocked at start, ends it at once by
// that signal, the hidden names removed and line (kept, not copied) written on standard error,
// given up after about a second on Linux; SIGPIPE and SIGXFSZ make ordinary write errors.
void catch_interruptions(const char* line);

// The run's refusal, its last line, follows: on Windows, where the handler runs beside the run, no
// interruption's line may follow it.
void refusal_follows();

// The console a run was started in, as far as the system tells.
struct ConsoleWindow {
    // Processes attached to it: 1 for a window that closes with the program, 0 for none known.
    unsigned long processes;
    bool input_on_console;   // standard input reads the console, not a file or a pipe
    bool output_on_console;  // standard output writes to the console
    bool error_on_console;   // standard error writes to the console
};

ConsoleWindow console_window();

// Readies the wait for Enter before its prompt (Ctrl-C or closing the window then end the process
// with status), which wait_for_enter then makes; nothing on Linux.
void prepare_wait_for_enter(int status);
void wait_for_enter();

}  // namespace qbv::platform

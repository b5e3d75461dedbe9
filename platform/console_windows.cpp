// The console on Windows: the standard streams, the handler of Ctrl-C, Ctrl-Break and closing the
// console, and the window, with the wait for Enter where it is the program's own.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// What Windows reports for a program ended by Ctrl-C.
constexpr unsigned kStatusControlCExit = 0xC000013AU;
// How long the handler waits for a write to standard output under way (a console paused by a
// selection, a pipe nobody reads), and how often it looks. [ms]
constexpr ULONGLONG kLastWriteMs = 1000;
constexpr DWORD kLastWritePollMs = 1;
// The most text handed to the console in one write, so that the handler's wait stays short. [bytes]
constexpr std::size_t kConsolePieceBytes = std::size_t{1} << 8;
// Characters one console read takes while waiting for Enter. [characters]
constexpr DWORD kEnterReadChars = 256;

// What the handler, on a thread of its own, shares with the run: no destructor, to outlive exit.
struct HandlerState {
    SRWLOCK lock = SRWLOCK_INIT;
    bool refusing = false;                // the run's refusal is its last line: no interruption's
    volatile LONG console_line_open = 0;  // the last byte written to standard output ended no line
    volatile LONG console_writing = 0;    // a write to standard output has begun, not ended
    volatile LONG console_stopped = 0;    // the handler lets no more writes to it begin
    bool output_on_console = false;       // standard output is the console (not a file, NUL)
    const char* line = "";                // what the handler writes on standard error, LF line ends
    volatile LONG pause_status = 0;       // the exit status of a run that waits for Enter
    volatile LONG wait_ended = 0;         // set by the first to end that wait: handler or read
};

HandlerState g_handler;

void write_all(HANDLE handle, const char* text, std::size_t size) {  // as it is, whatever fails
    DWORD written = 0;
    (void)WriteFile(handle, text, static_cast<DWORD>(size), &written, nullptr);
}

BOOL WINAPI on_console_event(DWORD /*event*/) {
    const Locked locked = lock_out_the_handler();  // held until the process ends
    if (g_handler.refusing) {
        return TRUE;
    }
    // The run is at a safe point or blocked, its unfinished file marked to go with the process; no
    // more console text may begin, and one under way is waited for a while.
    (void)InterlockedExchange(&g_handler.console_stopped, 1);
    const ULONGLONG started = GetTickCount64();
    while (g_handler.console_writing != 0) {
        if (GetTickCount64() - started >= kLastWriteMs) {
            g_handler.console_line_open = 1;  // some of it may show, most likely part of a line
            break;
        }
        Sleep(kLastWritePollMs);
    }
    // To the handles themselves, as the C runtime's text mode would write (a CR LF for each LF):
    // the run may hold its streams locked.
    if (g_handler.output_on_console && g_handler.console_line_open != 0) {
        write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);
    }
    const char* text = g_handler.line;
    for (const char* end = std::strchr(text, '\n'); end != nullptr;
         text = end + 1, end = std::strchr(text, '\n')) {
        write_all(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<std::size_t>(end - text));
        write_all(GetStdHandle(STD_ERROR_HANDLE), "\r\n", 2);
    }
    write_all(GetStdHandle(STD_ERROR_HANDLE), text, std::strlen(text));
    // Not by exit, which would wait for the locks the run holds on its streams.
    (void)TerminateProcess(GetCurrentProcess(), kStatusControlCExit);
    ExitProcess(kStatusControlCExit);
}

// A write to standard output, begun only while the handler lets it (each side sets its own flag,
// then looks at the other's), so that the handler's line is the last one shown.
class ConsoleWrite {
public:
    ConsoleWrite() {
        (void)InterlockedExchange(&g_handler.console_writing, 1);
        if (g_handler.console_stopped != 0) {
            (void)InterlockedExchange(&g_handler.console_writing, 0);
            Sleep(INFINITE);  // the handler writes the last line and ends the process
        }
    }
    ConsoleWrite(const ConsoleWrite&) = delete;
    ConsoleWrite& operator=(const ConsoleWrite&) = delete;
    ~ConsoleWrite() { (void)InterlockedExchange(&g_handler.console_writing, 0); }
};

// Through the stream, whose text mode makes the CR LF line ends.
int write_to(std::FILE* stream, const char* data, std::size_t size) {
    errno = 0;
    return std::fwrite(data, 1, size, stream) == size ? 0 : output_error();
}

// Ctrl-C, Ctrl-Break and closing the window end the wait for Enter at once, with the run's status.
BOOL WINAPI end_the_wait(DWORD /*event*/) {
    if (InterlockedExchange(&g_handler.wait_ended, 1) != 0) {
        return TRUE;  // the read has ended it, and the main thread ends the process
    }
    // The next text on the screen (the shell's prompt) starts a line of its own.
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);
    const auto status = static_cast<UINT>(g_handler.pause_status);
    (void)TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

HANDLE handle_of(std::FILE* stream) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// Only the console has a console mode: not a file, a pipe, NUL or another character device.
bool has_console_mode(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}
}  // namespace

Locked lock_out_the_handler() {
    AcquireSRWLockExclusive(&g_handler.lock);
    return Locked(&g_handler.lock);
}

// FileIdInfo, which the standard handles a program inherits give too.
bool identify(HANDLE handle, FILE_ID_INFO& id) {
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0;
}

// Only a known volume can differ: 0 is one the system could not name (for some inherited handles).
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b) {
    const bool same_volume = a.VolumeSerialNumber == b.VolumeSerialNumber ||
                             a.VolumeSerialNumber == 0 || b.VolumeSerialNumber == 0;
    return same_volume && std::memcmp(&a.FileId, &b.FileId, sizeof a.FileId) == 0;
}

void catch_interruptions(const char* line) {
    g_handler.refusing = false;
    g_handler.line = line;
    g_handler.output_on_console = has_console_mode(GetStdHandle(STD_OUTPUT_HANDLE));
    (void)SetConsoleCtrlHandler(on_console_event, TRUE);
}

void refusal_follows() {
    // Waits for a handler that has begun: it ends the process with its own line.
    const Locked locked = lock_out_the_handler();
    g_handler.refusing = true;
}

int open_missing_standard_streams() {
    return 0;
}

bool is_terminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0 && has_console_mode(handle_of(stream));
}

bool is_pipe(std::FILE* stream) {
    return GetFileType(handle_of(stream)) == FILE_TYPE_PIPE;  // FILE_TYPE_UNKNOWN for no handle
}

bool input_typed_ahead(std::FILE* stream) {
    // The console's input events not yet read, a few at a time: a key pressed that gives a
    // character is input typed; the release of the Enter that ended the last line, a click or
    // a change of the window's size is not. No console, no events.
    constexpr DWORD kLooked = 64;  // [events]
    INPUT_RECORD events[kLooked];
    DWORD found = 0;
    if (PeekConsoleInputW(handle_of(stream), events, kLooked, &found) == 0) {
        return false;
    }
    return std::any_of(events, events + found, [](const INPUT_RECORD& event) {
        return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 &&
               event.Event.KeyEvent.uChar.UnicodeChar != 0;
    });
}

bool leads_to_stream(std::FILE* stream, const std::string& path) {
    FILE_ID_INFO open_file{};
    if (!identify(handle_of(stream), open_file)) {
        return false;
    }
    // Opened for no access, only to be identified; FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    const Handle named(CreateFileA(path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_ID_INFO named_file{};
    return identify(named.get(), named_file) && same_identity(open_file, named_file);
}

int output_error() {
    const int error_number = error_or_io();
    const DWORD system_error = GetLastError();
    const bool reader_gone = system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
                             system_error == ERROR_PIPE_NOT_CONNECTED;
    return error_number == EINVAL && reader_gone ? EPIPE : error_number;
}

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    if (stream != stdout) {
        return write_to(stream, data, size);
    }
    // The console's writer, in pieces so that the handler waits for one at most and knows the line.
    const std::size_t piece = g_handler.output_on_console ? kConsolePieceBytes : size;
    for (std::size_t done = 0; done < size || size == 0; done += piece) {
        const std::size_t part = std::min(piece, size - done);
        const ConsoleWrite writing;
        if (const int error_number = write_to(stdout, data + done, part)) {
            return error_number;
        }
        if (std::fflush(stdout) != 0) {
            return output_error();
        }
        if (part == 0) {
            break;
        }
        g_handler.console_line_open = data[done + part - 1] != '\n' ? 1 : 0;
    }
    return 0;
}

// A window made for the program alone (a double-click) lists one process; two entries tell it from
// several, as the call gives the full count (0 when it fails).
ConsoleWindow console_window() {
    std::array<DWORD, 2> ids{};
    const DWORD processes = GetConsoleProcessList(ids.data(), static_cast<DWORD>(ids.size()));
    return {processes, has_console_mode(GetStdHandle(STD_INPUT_HANDLE)),
            has_console_mode(GetStdHandle(STD_OUTPUT_HANDLE)),
            has_console_mode(GetStdHandle(STD_ERROR_HANDLE))};
}

void prepare_wait_for_enter(int status) {
    g_handler.pause_status = status;
    g_handler.wait_ended = 0;
    (void)SetConsoleCtrlHandler(end_the_wait, TRUE);
    // Keys pressed while the model was built are no answer to the prompt.
    (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

void wait_for_enter() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Line input returns at Enter, and a read that fails or gives nothing (Ctrl-C) ends it too.
    std::array<char, kEnterReadChars> line{};
    DWORD got = 0;
    bool entered = false;
    while (!entered &&
           ReadConsoleA(input, line.data(), static_cast<DWORD>(line.size()), &got, nullptr) != 0 &&
           got > 0) {
        entered = std::any_of(line.data(), line.data() + got,
                              [](char typed) { return typed == '\n' || typed == '\r'; });
    }
    if (InterlockedExchange(&g_handler.wait_ended, 1) != 0) {
        Sleep(INFINITE);  // the handler ends the process, with the run's status
    }
    if (!entered) {
        write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);  // the prompt's line ended
    }
}

}  // namespace qbv::platform

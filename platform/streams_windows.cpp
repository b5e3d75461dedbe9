// The standard streams on Windows.
#include "platform/streams.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/interruptions_windows.hpp"
#include "platform/shared.hpp"
#include "platform/windows.hpp"

namespace qbv::platform {

int open_missing_standard_streams() {
    return 0;
}

bool is_terminal(std::FILE* stream) {
    // _isatty is true for any character device, NUL too; only the console has a console mode.
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return _isatty(_fileno(stream)) != 0 && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

bool is_pipe(std::FILE* stream) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
}

bool input_typed_ahead(std::FILE* stream) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    // The console's input events not yet read, a few at a time: a key pressed that gives a
    // character is input typed; the release of the Enter that ended the last line, a click or
    // a change of the window's size is not.
    constexpr DWORD kLooked = 64;  // [events]
    INPUT_RECORD events[kLooked];
    DWORD found = 0;
    if (handle == INVALID_HANDLE_VALUE || PeekConsoleInputW(handle, events, kLooked, &found) == 0) {
        return false;
    }
    return std::any_of(events, events + found, [](const INPUT_RECORD& event) {
        return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 &&
               event.Event.KeyEvent.uChar.UnicodeChar != 0;
    });
}

bool leads_to_stream(std::FILE* stream, const std::string& path) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    const auto stream_handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    FILE_ID_INFO open_file{};
    if (!identify(stream_handle, open_file)) {
        return false;
    }
    // Opened for no access at all, only to be identified; FILE_FLAG_BACKUP_SEMANTICS lets a
    // folder be opened too.
    const HANDLE named =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILE_ID_INFO named_file{};
    const bool known = identify(named, named_file);
    if (named != INVALID_HANDLE_VALUE) {
        CloseHandle(named);
    }
    return known && same_identity(open_file, named_file);
}

int output_error() {
    const int error_number = error_or_io();
    const DWORD system_error = GetLastError();
    if (error_number == EINVAL &&
        (system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
         system_error == ERROR_PIPE_NOT_CONNECTED)) {
        return EPIPE;
    }
    return error_number;
}

namespace {

// The most text handed to the console in one write, so that the handler's wait stays short.
// [bytes]
constexpr std::size_t kConsolePieceBytes = std::size_t{1} << 8;

// A write to standard output, which begins only while the handler has not stopped them: the
// handler's line is then the last thing shown, never followed by a piece of trace. Each side
// sets its own flag, then looks at the other's.
class ConsoleWrite {
public:
    ConsoleWrite() {
        (void)InterlockedExchange(&g_handler.console_writing, 1);
        if (g_handler.console_stopped != 0) {
            (void)InterlockedExchange(&g_handler.console_writing, 0);
            // The handler is writing the last line and ends the process.
            Sleep(INFINITE);
        }
    }
    ConsoleWrite(const ConsoleWrite&) = delete;
    ConsoleWrite& operator=(const ConsoleWrite&) = delete;
    ~ConsoleWrite() { (void)InterlockedExchange(&g_handler.console_writing, 0); }
};

int write_to(std::FILE* stream, const char* data, std::size_t size) {
    // The stream's text mode makes the CR LF line ends.
    errno = 0;
    if (std::fwrite(data, 1, size, stream) != size) {
        return output_error();
    }
    return 0;
}

}  // namespace

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    if (stream != stdout) {
        return write_to(stream, data, size);
    }
    // A console shows text slowly: there it goes in pieces, so that the handler waits for one
    // piece at most.
    const std::size_t piece = g_handler.output_on_console ? kConsolePieceBytes : size;
    for (std::size_t done = 0; done < size || size == 0; done += piece) {
        const std::size_t part = std::min(piece, size - done);
        // What the C runtime keeps of the text is written out too before the handler may write.
        const ConsoleWrite writing;
        if (const int error_number = write_to(stream, data + done, part)) {
            return error_number;
        }
        if (std::fflush(stream) != 0) {
            return output_error();
        }
        if (part == 0) {
            break;
        }
        g_handler.console_line_open = data[done + part - 1] != '\n' ? 1 : 0;
    }
    return 0;
}

}  // namespace qbv::platform

// Ctrl-C, Ctrl-Break and closing the console on Windows, and the handler that ends a run.
#include "platform/interruptions.hpp"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "platform/interruptions_windows.hpp"
#include "platform/shared.hpp"
#include "platform/windows.hpp"

namespace qbv::platform {

namespace {

// What Windows reports for a program ended by Ctrl-C.
constexpr unsigned kStatusControlCExit = 0xC000013AU;

// How long the handler lets a write to standard output that has begun complete before it writes
// its own line regardless (a console paused by a selection, a pipe nobody reads). [ms]
constexpr ULONGLONG kLastWriteMs = 1000;

// How often the handler looks whether that write has completed. [ms]
constexpr DWORD kLastWritePollMs = 1;

}  // namespace

HandlerState g_handler;

namespace {

// text with a CR LF for each LF, as the C runtime's text mode would write it.
void write_text(HANDLE handle, const char* text) {
    for (const char* end = std::strchr(text, '\n'); end != nullptr;
         text = end + 1, end = std::strchr(text, '\n')) {
        write_all(handle, text, static_cast<std::size_t>(end - text));
        write_all(handle, "\r\n", 2);
    }
    write_all(handle, text, std::strlen(text));
}

// Lets no write to standard output begin, and waits for one that has begun, for a while.
void stop_console_output() {
    (void)InterlockedExchange(&g_handler.console_stopped, 1);
    const ULONGLONG started = GetTickCount64();
    while (g_handler.console_writing != 0) {
        if (GetTickCount64() - started >= kLastWriteMs) {
            // Held up: some of it may have been shown, most likely part of a line.
            g_handler.console_line_open = 1;
            return;
        }
        Sleep(kLastWritePollMs);
    }
}

BOOL WINAPI on_console_event(DWORD /*event*/) {
    AcquireSRWLockExclusive(&g_handler.lock);
    if (g_handler.refusing) {
        ReleaseSRWLockExclusive(&g_handler.lock);
        return TRUE;
    }
    // The run is held at a safe point, or blocked in a read or write: its unfinished file is
    // marked, and goes with the process. The lock stays taken: the run can neither finish nor
    // start its refusal now. The C runtime's streams may be locked by the run, so the message
    // goes to the handles themselves.
    stop_console_output();
    if (g_handler.output_on_console && g_handler.console_line_open != 0) {
        write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);
    }
    write_text(GetStdHandle(STD_ERROR_HANDLE), g_handler.line);
    // TerminateProcess, not ExitProcess: the C runtime's exit would wait for the locks the run
    // holds on its streams.
    (void)TerminateProcess(GetCurrentProcess(), kStatusControlCExit);
    ExitProcess(kStatusControlCExit);
}

}  // namespace

void catch_interruptions(const char* line) {
    g_handler.refusing = false;
    g_handler.line = line;
    // Not _isatty, which holds for NUL and any other character device too.
    g_handler.output_on_console = on_console(STD_OUTPUT_HANDLE);
    (void)SetConsoleCtrlHandler(on_console_event, TRUE);
}

void refusal_follows() {
    // Waits for a handler that has begun: it ends the process with its own line.
    const Locked locked;
    g_handler.refusing = true;
}

}  // namespace qbv::platform

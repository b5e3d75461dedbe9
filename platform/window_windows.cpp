// The console window on Windows: whether it is the program's own, and the wait for Enter.
#include "platform/window.hpp"

#include <windows.h>

#include <array>

#include "platform/windows.hpp"

namespace qbv::platform {

namespace {

// Characters one console read takes while waiting for Enter; a longer line comes in pieces.
// [characters]
constexpr DWORD kEnterReadChars = 256;

}  // namespace

// A window that Windows created for the program alone (a double-click in Explorer) lists one
// process, and closes the moment that process ends.
ConsoleWindow console_window() {
    // Two entries tell one process from several; the call returns the full count either way, and
    // 0 when it fails.
    std::array<DWORD, 2> ids{};
    const DWORD processes = GetConsoleProcessList(ids.data(), static_cast<DWORD>(ids.size()));
    return {processes, on_console(STD_INPUT_HANDLE), on_console(STD_OUTPUT_HANDLE),
            on_console(STD_ERROR_HANDLE)};
}

namespace {

// The exit status of the run that waits for Enter, for the handler that ends the wait.
volatile LONG g_pause_status = 0;
// Set by whichever ends the wait first, the handler or the read: only that one ends the line.
volatile LONG g_wait_ended = 0;

bool end_the_wait_first() {
    return InterlockedExchange(&g_wait_ended, 1) == 0;
}

// The next line on the screen (the shell's prompt, when the window stays) starts a line of its
// own, not at the end of the prompt.
void end_the_prompt_line() {
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);
}

// Ctrl-C, Ctrl-Break and closing the window end the wait as Enter would: the run is over, and
// its status is the one it ends with. Called before the run's own handler, which was installed
// first.
BOOL WINAPI end_the_wait(DWORD /*event*/) {
    if (!end_the_wait_first()) {
        // The read has ended the wait, and the main thread ends the process.
        return TRUE;
    }
    // At once, as the run's own handler ends a run at a prompt: every stream has been flushed
    // before the prompt, and the main thread is inside the console read.
    end_the_prompt_line();
    const auto status = static_cast<UINT>(g_pause_status);
    (void)TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

}  // namespace

void prepare_wait_for_enter(int status) {
    g_pause_status = status;
    g_wait_ended = 0;
    (void)SetConsoleCtrlHandler(end_the_wait, TRUE);
    // Keys pressed while the model was being built are not the answer to the prompt that
    // follows; a key pressed once it shows is.
    (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

void wait_for_enter() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // The console's line input returns once Enter is pressed (Ctrl-Z, then Enter, included),
    // which the console shows as a line end; a read that fails or returns nothing (Ctrl-C in the
    // read, a closed console) ends the wait too.
    std::array<char, kEnterReadChars> line{};
    DWORD got = 0;
    bool entered = false;
    while (!entered &&
           ReadConsoleA(input, line.data(), static_cast<DWORD>(line.size()), &got, nullptr) != 0 &&
           got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            entered = entered || line[i] == '\n' || line[i] == '\r';
        }
    }
    if (!end_the_wait_first()) {
        // The handler ends the process, with the run's status.
        Sleep(INFINITE);
    }
    if (!entered) {
        end_the_prompt_line();
    }
}

}  // namespace qbv::platform

// The Windows console: a window that Windows created for the program alone (a double-click in
// Explorer) lists one process, and closes the moment that process ends.
#include <windows.h>

#include <array>

#include "platform/console_window.hpp"

namespace qbv::platform {

namespace {

// A handle that the console itself serves: a redirected stream (a file, a pipe, NUL) has no
// console mode.
bool on_console(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

ConsoleWindow console_window() {
    // Two entries tell one process from several; the call returns the full count either way, and
    // 0 when it fails.
    std::array<DWORD, 2> ids{};
    const DWORD processes = GetConsoleProcessList(ids.data(), static_cast<DWORD>(ids.size()));
    return {processes, on_console(STD_INPUT_HANDLE), on_console(STD_OUTPUT_HANDLE),
            on_console(STD_ERROR_HANDLE)};
}

void wait_for_enter() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Keys pressed while the model was being built are not the answer to this prompt.
    FlushConsoleInputBuffer(input);
    // The console's line input returns once Enter is pressed (Ctrl-Z, then Enter, included); a
    // read that fails or returns nothing (Ctrl-C, a closed console) ends the wait too.
    std::array<char, 256> line{};
    DWORD got = 0;
    while (ReadConsoleA(input, line.data(), static_cast<DWORD>(line.size()), &got, nullptr) != 0 &&
           got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            if (line[i] == '\n' || line[i] == '\r') {
                return;
            }
        }
    }
}

}  // namespace qbv::platform

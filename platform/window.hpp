// The console window a run was started in, and the wait for Enter before it closes
// (window_posix.cpp, window_windows.cpp).
#pragma once

namespace qbv::platform {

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

// The console window a run was started in, as far as the system tells: whether the window is the
// program's own (it closes when the program ends) and whether the standard streams are on it.
#pragma once

namespace qbv::platform {

struct ConsoleWindow {
    // Processes attached to the console, the program included; 0 when there is no console or the
    // system cannot say (Windows' GetConsoleProcessList fails when every stream is a pipe), and
    // always 0 where a terminal does not close with the program (POSIX).
    unsigned long processes;
    bool input_on_console;   // standard input reads the console, not a file or a pipe
    bool output_on_console;  // standard output writes to the console
    bool error_on_console;   // standard error writes to the console
};

ConsoleWindow console_window();

// Discards what was typed ahead, then reads the console until Enter, end of input or an
// interruption. Only called when console_window() showed standard input on the console.
void wait_for_enter();

}  // namespace qbv::platform

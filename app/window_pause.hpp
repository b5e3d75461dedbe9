// The end of a run in a console window of its own: a qbv.exe started by a double-click gets a
// window that closes the moment the program ends, taking the trace or a refusal with it unread.
// Such a run ends by asking for Enter; every other run (a shell's terminal, a script, a pipe, a
// redirected stream) ends the moment its work is done.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/platform.hpp"

namespace qbv {

// What the window shows before it waits, on a line of its own after the run's last line.
constexpr std::string_view kCloseWindowPrompt = "\nPress Enter to close this window.";

// Whether the run should wait before it ends: only when the console is the program's alone (one
// process attached) and all three standard streams are on it.
bool window_closes_with_program(const platform::ConsoleWindow& window);

// Shows the prompt on out and waits for Enter when window_closes_with_program() holds for the
// console the program runs in; does nothing otherwise. status is the run's exit status, which
// the program ends with also when the wait is cut short (Ctrl-C, Ctrl-Break, closing the window).
void pause_if_window_closes_with_program(std::FILE* out, int status);

}  // namespace qbv

// The console window on Linux and other POSIX systems: a terminal, which outlives the program.
#include "platform/window.hpp"

namespace qbv::platform {

// A POSIX terminal belongs to the shell or terminal emulator that started the program and stays
// open after it: there is never a window that closes with the program.
ConsoleWindow console_window() {
    return {0, false, false, false};
}

void prepare_wait_for_enter(int /*status*/) {}

void wait_for_enter() {}

}  // namespace qbv::platform

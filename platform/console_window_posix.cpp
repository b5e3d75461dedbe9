// A POSIX terminal belongs to the shell or terminal emulator that started the program and stays
// open after it: there is never a window that closes with the program.
#include "platform/console_window.hpp"

namespace qbv::platform {

ConsoleWindow console_window() {
    return {0, false, false, false};
}

void wait_for_enter() {}

}  // namespace qbv::platform

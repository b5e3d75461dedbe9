#include "app/window_pause.hpp"

namespace qbv {

bool window_closes_with_program(const platform::ConsoleWindow& window) {
    return window.processes == 1 && window.input_on_console && window.output_on_console &&
           window.error_on_console;
}

void pause_if_window_closes_with_program(std::FILE* out, int status) {
    if (!window_closes_with_program(platform::console_window())) {
        return;
    }
    // Ready before the prompt shows, so that a key pressed the moment it does ends the wait.
    platform::prepare_wait_for_enter(status);
    // The console is the window, so a failed write here has no one to be reported to.
    (void)std::fwrite(kCloseWindowPrompt.data(), 1, kCloseWindowPrompt.size(), out);
    (void)std::fflush(out);
    platform::wait_for_enter();
}

}  // namespace qbv

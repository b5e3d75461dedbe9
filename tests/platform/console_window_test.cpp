#include "platform/console_window.hpp"

#include <gtest/gtest.h>

namespace qbv::platform {
namespace {

// CTest gives the test process pipes for its output: the system must not see that stream as the
// console, whatever it says of the others, and never one console of the program's own with it.
TEST(ConsoleWindow, PipedOutputIsNotTheConsole) {
    const ConsoleWindow window = console_window();
    EXPECT_FALSE(window.output_on_console);
    EXPECT_FALSE(window.processes == 1 && window.output_on_console);
}

}  // namespace
}  // namespace qbv::platform

#include "app/window_pause.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/files.hpp"

namespace qbv {
namespace {

struct PauseCase {
    const char* name;
    platform::ConsoleWindow window;
    bool pauses;
};

TEST(WindowPause, OnlyAConsoleOfTheProgramAloneWithEveryStreamOnItWaits) {
    const PauseCase cases[] = {
        // Started from Explorer: a console created for qbv alone.
        {"own_console", {1, true, true, true}, true},
        // Started from cmd, PowerShell or a terminal's shell, which share the console.
        {"shared_with_the_shell", {2, true, true, true}, false},
        {"shared_with_a_script_and_its_shell", {3, true, true, true}, false},
        // No console at all, or the query failed (Wine with every stream a pipe).
        {"no_console", {0, false, false, false}, false},
        {"query_failed_streams_on_console", {0, true, true, true}, false},
        // A console of its own, but a stream redirected: a file or a pipe reads or keeps the text.
        {"input_redirected", {1, false, true, true}, false},
        {"output_redirected", {1, true, false, true}, false},
        {"error_redirected", {1, true, true, false}, false},
        {"all_redirected", {1, false, false, false}, false},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window_closes_with_program(c.window), c.pauses);
    }
}

// The test process runs with its streams on CTest's pipes (natively and under Wine), as a piped or
// redirected qbv does: nothing is written and nothing is waited for.
TEST(WindowPause, ARunOnPipesNeitherWritesNorWaits) {
    test::ScratchDir dir;
    const std::string path = (dir / "console.txt").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    pause_if_window_closes_with_program(out, 0);
    ASSERT_EQ(std::fclose(out), 0);
    EXPECT_EQ(test::read_bytes(dir / "console.txt"), "");
}

TEST(WindowPause, ThePromptStandsOnALineOfItsOwn) {
    EXPECT_EQ(kCloseWindowPrompt, "\nPress Enter to close this window.");
}

}  // namespace
}  // namespace qbv

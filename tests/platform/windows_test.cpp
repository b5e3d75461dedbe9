#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "support/files.hpp"

namespace qbv::platform {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::ScratchDir;

// Leftovers of runs that died are the files with qbv's own hidden names that can be deleted: a
// file another program still has open cannot, and stays, as does every other name.
TEST(SweepLeftovers, RemovesOnlyDeletableFilesWithTheHiddenNamesOfTheTarget) {
    ScratchDir dir;
    const std::vector<std::string> kept = {
        "001.xyz",           ".001.xyz.0123abc",  ".001.xyz.0123abcde",
        ".001.xyz.0123abcg", ".002.xyz.0123abcd", ".001.xyz.4567cdef"};
    for (const std::string& name : kept) {
        test::write_bytes(dir / name, "x");
    }
    test::write_bytes(dir / ".001.xyz.0123abcd", "left by a run that was killed");
    const HANDLE held = CreateFileA((dir / ".001.xyz.4567cdef").string().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    sweep_leftovers((dir / "001.xyz").string());
    CloseHandle(held);

    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
}

// The unfinished file goes with its last handle: thrown away, nothing of it is left, and a
// finished one carries no attribute that would hide it.
TEST(UnfinishedFile, GoesWithItsHandleUnlessKeptAndIsNeverHidden) {
    ScratchDir dir;
    const std::string target = (dir / "001.xyz").string();
    UnfinishedFile thrown_away;
    ASSERT_EQ(create_unfinished(target, thrown_away), 0);
    ASSERT_GE(std::fputs("x\n", thrown_away.stream), 0);
    discard(thrown_away);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});

    UnfinishedFile file;
    ASSERT_EQ(create_unfinished(target, file), 0);
    ASSERT_GE(std::fputs("x\n", file.stream), 0);
    EXPECT_EQ(close_stream(file), 0);
    EXPECT_EQ(give_mode(file, target), 0);
    EXPECT_EQ(give_name(file, target), 0);
    EXPECT_EQ(replace(file, target), 0);
    release(file);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    const DWORD attributes = GetFileAttributesA(target.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0U);
    EXPECT_EQ(test::read_bytes(target), "x\r\n");
}

TEST(FileKind, TellsFilesFoldersAndNothingApart) {
    ScratchDir dir;
    test::write_bytes(dir / "file", "x");
    EXPECT_EQ(file_kind((dir / "file").string()), FileKind::regular);
    EXPECT_EQ(file_kind(dir.path().string()), FileKind::directory);
    EXPECT_EQ(file_kind((dir / "none").string()), FileKind::absent);
}

// CTest gives the test process pipes for its output: the console query must not take that stream
// for the console (a pause would then add bytes to a piped run).
TEST(ConsoleWindow, PipedOutputIsNotTheConsole) {
    const ConsoleWindow window = console_window();
    EXPECT_FALSE(window.output_on_console);
    EXPECT_FALSE(window.error_on_console);
}

}  // namespace
}  // namespace qbv::platform

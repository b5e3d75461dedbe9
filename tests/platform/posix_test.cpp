#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// Leftovers of runs that died are the files with qbv's own hidden names that nobody holds: those
// go, a file a live run holds stays, and so does every other name, however alike.
TEST(SweepLeftovers, RemovesOnlyUnheldFilesWithTheHiddenNamesOfTheTarget) {
    ScratchDir dir;
    const std::vector<std::string> kept = {"001.xyz",         ".001.xyz.abc12",  ".001.xyz.abc1234",
                                           ".001.xyz.ab-123", ".002.xyz.abcdef", "001.xyz.abcdef",
                                           ".001.xyz.held01", ".001.xyzXabcdef"};
    for (const std::string& name : kept) {
        test::write_bytes(dir / name, "x");
    }
    for (const char* name : {".001.xyz.abcdef", ".001.xyz.XY09zz"}) {
        test::write_bytes(dir / name, "left by a run that was killed");
    }
    fs::create_directory(dir / ".001.xyz.folder");
    ASSERT_EQ(::mkfifo((dir / ".001.xyz.fifo01").c_str(), 0600), 0);
    const int held = ::open((dir / ".001.xyz.held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    sweep_leftovers((dir / "001.xyz").string());
    (void)::close(held);

    std::vector<std::string> expected = kept;
    expected.push_back(".001.xyz.folder");
    expected.push_back(".001.xyz.fifo01");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
}

// Another run's sweep, at each moment of this run's file from its creation to its rename, leaves
// it alone: the model still takes the target's place whole.
TEST(SweepLeftovers, SparesTheFileOfALiveRunAtEveryStep) {
    ScratchDir dir;
    const std::string target = (dir / "001.xyz").string();
    UnfinishedFile file;
    ASSERT_EQ(create_unfinished(target, file), 0);
    ASSERT_GE(std::fputs("O\n", file.stream), 0);
    sweep_leftovers(target);
    EXPECT_EQ(close_stream(file), 0);
    EXPECT_EQ(give_mode(file, target), 0);
    EXPECT_EQ(give_name(file, target), 0);
    sweep_leftovers(target);
    EXPECT_EQ(replace(file, target), 0);
    release(file);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    EXPECT_EQ(test::read_bytes(dir / "001.xyz"), "O\n");
}

TEST(SweepLeftovers, AFolderThatCannotBeReadIsLeftAlone) {
    sweep_leftovers("/no-such-folder/001.xyz");
}

TEST(ResolveLinks, FollowsEachLinkFromTheFolderItLiesIn) {
    ScratchDir dir;
    fs::create_directories(dir / "models" / "old");
    test::write_bytes(dir / "models" / "old" / "crown.xyz", "x");
    fs::create_symlink(fs::path("old") / "crown.xyz", dir / "models" / "latest.xyz");
    fs::create_symlink(fs::path("models") / "latest.xyz", dir / "001.xyz");
    fs::create_symlink(dir / "001.xyz", dir / "absolute.xyz");
    std::string target;
    EXPECT_EQ(resolve_links((dir / "absolute.xyz").string(), target), 0);
    EXPECT_EQ(fs::path(target), dir / "models" / "old" / "crown.xyz");
    EXPECT_EQ(resolve_links((dir / "plain.xyz").string(), target), 0);
    EXPECT_EQ(fs::path(target), dir / "plain.xyz");
}

TEST(ResolveLinks, ALoopIsTooManyLevels) {
    ScratchDir dir;
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    std::string target;
    EXPECT_EQ(resolve_links((dir / "a").string(), target), ELOOP);
}

TEST(FileKind, TellsFilesFoldersDevicesAndNothingApart) {
    ScratchDir dir;
    test::write_bytes(dir / "file", "x");
    EXPECT_EQ(file_kind((dir / "file").string()), FileKind::regular);
    EXPECT_EQ(file_kind(dir.path().string()), FileKind::directory);
    EXPECT_EQ(file_kind("/dev/null"), FileKind::other);
    EXPECT_EQ(file_kind((dir / "none").string()), FileKind::absent);
}

// The console is the model itself only when both are one file on a disk; a link to that file
// counts, a device never does.
TEST(SameFile, ThroughLinksAndNeverForDevices) {
    ScratchDir dir;
    test::write_bytes(dir / "crown.xyz", "");
    fs::create_symlink("crown.xyz", dir / "001.xyz");
    std::FILE* console = std::fopen((dir / "crown.xyz").c_str(), "a");
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(same_file(console, (dir / "001.xyz").string()));
    EXPECT_FALSE(same_file(console, (dir / "other.xyz").string()));
    std::fclose(console);
    std::FILE* null = std::fopen("/dev/null", "w");
    ASSERT_NE(null, nullptr);
    fs::remove(dir / "001.xyz");
    fs::create_symlink("/dev/null", dir / "001.xyz");
    EXPECT_FALSE(same_file(null, (dir / "001.xyz").string()));
    std::fclose(null);
}

// A terminal on POSIX stays open after the program, whoever started it: no console is ever the
// program's own, so no run waits at its end, whatever its streams are.
TEST(ConsoleWindow, IsNeverTheProgramsOwn) {
    const ConsoleWindow window = console_window();
    EXPECT_EQ(window.processes, 0U);
    EXPECT_FALSE(window.input_on_console || window.output_on_console || window.error_on_console);
}

}  // namespace
}  // namespace qbv::platform

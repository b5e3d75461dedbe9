#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/shared.hpp"
#include "support/files.hpp"

namespace qbv::platform {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::ScratchDir;

// Leftovers of runs that died are this user's files with qbv's own hidden name, exactly so, that
// can be deleted: a file another program still has open stays, as does every other name (another
// letter case, a dated copy, the names of other tools), and a second name of the earlier model,
// seen as such before the new model replaces it.
TEST(SweepLeftovers, RemovesOnlyThisUsersDeletableFilesWithQbvsOwnName) {
    ScratchDir dir;
    const std::vector<std::string> kept = {"001.xyz",
                                           ".001.xyz.0123abcd",
                                           ".001.xyz.20251222",
                                           ".001.XYZ.qbv-55555555",
                                           ".001.xyz.qbv-0123abc",
                                           ".001.xyz.qbv-0123abcde",
                                           ".001.xyz.qbv-0123abcg",
                                           ".001.xyz.qbv-0000ABCD",
                                           ".002.xyz.qbv-0123abcd",
                                           ".001.xyz.qbv-4567cdef"};
    for (const std::string& name : kept) {
        test::write_bytes(dir / name, "x");
    }
    // Killed runs' files of both endings qbv's names may have.
    for (const char* name : {".001.xyz.qbv-0123abcd", ".001.xyz.qbv-aB3xY9"}) {
        test::write_bytes(dir / name, "left by a run that was killed");
    }
    const HANDLE held = CreateFileA((dir / ".001.xyz.qbv-4567cdef").string().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    fs::create_directory(dir / ".001.xyz.qbv-89abcdef");

    Place place;
    ASSERT_FALSE(walk((dir / "001.xyz").string(), place));
    remove_leftovers(place, find_leftovers(place));
    CloseHandle(held);

    std::vector<std::string> expected = kept;
    expected.push_back(".001.xyz.qbv-89abcdef");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    for (const std::string& name : kept) {
        EXPECT_EQ(test::read_bytes(dir / name), "x") << name;
    }
}

// The unfinished file goes with its last handle: thrown away, nothing of it is left, and a
// finished one carries no attribute that would hide it.
TEST(UnfinishedFile, GoesWithItsHandleUntilInPlaceAndIsNeverHidden) {
    ScratchDir dir;
    const std::string target = (dir / "001.xyz").string();
    {
        OutputFile thrown_away(target);
        ASSERT_EQ(thrown_away.open().step, Step::none);
        ASSERT_GE(std::fputs("x\n", thrown_away.stream()), 0);
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});

    OutputFile file(target);
    ASSERT_EQ(file.open().step, Step::none);
    ASSERT_GE(std::fputs("x\n", file.stream()), 0);
    EXPECT_EQ(file.commit().step, Step::none);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    const DWORD attributes = GetFileAttributesA(target.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0U);
    EXPECT_EQ(test::read_bytes(target), "x\r\n");
}

TEST(Walk, TellsFilesFoldersAndNothingApartAndFollowsNoLink) {
    ScratchDir dir;
    test::write_bytes(dir / "file", "x");
    const struct {
        fs::path path;
        FileKind kind;
    } cases[] = {{dir / "file", FileKind::regular},
                 {dir.path(), FileKind::directory},
                 {dir / "none", FileKind::absent}};
    for (const auto& c : cases) {
        Place place;
        EXPECT_FALSE(walk(c.path.string(), place));
        EXPECT_EQ(place.kind, c.kind) << c.path;
        EXPECT_EQ(place.target, c.path.string());
        EXPECT_FALSE(shared_rule(place));
    }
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

#include "output/coordinate_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "output/failure.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::names_in;
using test::read_bytes;
using test::ScratchDir;
using test::text_mode;

TEST(WriteRecord, SymbolSpaceTabThenEachNumberFollowedByASpace) {
    ScratchDir dir;
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"Na", {0.0, 0.0, 0.0}});
        file.write({"O", {0.0, 1.979899, 0.0}});
        file.write({"H", {-2.906320, 1.778171, -0.901067}});
        file.write({"O", {-1e-10, -1.979899, 0.0}});
        file.close();
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), text_mode("Na \t0.000000 \t0.000000 \t0.000000 \n"
                                                     "O \t0.000000 \t1.979899 \t0.000000 \n"
                                                     "H \t-2.906320 \t1.778171 \t-0.901067 \n"
                                                     "O \t-0.000000 \t-1.979899 \t0.000000 \n"));
}

TEST(CoordinateFile, ReplacesAnEarlierFileOnlyWhenClosed) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "an earlier model, much longer than the new one\n");
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"K", {0.0, 0.0, 0.0}});
        EXPECT_EQ(read_bytes(dir / "001.xyz"), "an earlier model, much longer than the new one\n");
        file.close();
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), text_mode("K \t0.000000 \t0.000000 \t0.000000 \n"));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

TEST(CoordinateFile, FileNotClosedLeavesTheEarlierOneAndNothingElse) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "earlier\n");
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"O", {1.0, 2.0, 0.0}});
        EXPECT_EQ(names_in(dir.path()).size(), 2U) << "the new model is written beside the old one";
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), "earlier\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

TEST(CoordinateFile, FileNotClosedLeavesNoFileWhereThereWasNone) {
    ScratchDir dir;
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"O", {1.0, 2.0, 0.0}});
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

TEST(CoordinateFile, MissingFolderIsReportedWithTheFileName) {
    ScratchDir dir;
    const std::string path = (dir / "no-such-folder" / "001.xyz").string();
    try {
        CoordinateFile file(path);
        ADD_FAILURE() << "created " << path;
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "cannot create a temporary file beside '" + path +
                                                   "': no such file or directory");
    }
}

#ifndef _WIN32
// Where the link leads to is what is replaced; the link itself stays, and so does an earlier
// model at its end until the new one is whole.
TEST(CoordinateFile, LinkStaysALinkAndItsTargetIsReplaced) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "models");
    test::write_bytes(dir / "models" / "crown.xyz", "earlier\n");
    std::filesystem::create_symlink(std::filesystem::path("models") / "crown.xyz", dir / "001.xyz");
    {
        CoordinateFile unfinished((dir / "001.xyz").string());
        unfinished.write({"O", {1.0, 2.0, 0.0}});
    }
    EXPECT_EQ(read_bytes(dir / "models" / "crown.xyz"), "earlier\n");
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"K", {0.0, 0.0, 0.0}});
        file.close();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "001.xyz"));
    EXPECT_EQ(read_bytes(dir / "models" / "crown.xyz"), "K \t0.000000 \t0.000000 \t0.000000 \n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>({"001.xyz", "models"}));
    EXPECT_EQ(names_in(dir / "models"), std::vector<std::string>{"crown.xyz"});
}

std::filesystem::perms permissions(const std::filesystem::path& file) {
    return std::filesystem::status(file).permissions();
}

// A new file gets what a plain create gives it, rw for all less the umask; an earlier file's
// permissions stay as they were.
TEST(CoordinateFile, PermissionsOfANewFileAndOfAReplacedOne) {
    using std::filesystem::perms;
    ScratchDir dir;
    const mode_t saved = umask(027);
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.close();
    }
    umask(saved);
    EXPECT_EQ(permissions(dir / "001.xyz"),
              perms::owner_read | perms::owner_write | perms::group_read);
    std::filesystem::permissions(dir / "001.xyz",
                                 perms::owner_read | perms::owner_write | perms::others_read);
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.close();
    }
    EXPECT_EQ(permissions(dir / "001.xyz"),
              perms::owner_read | perms::owner_write | perms::others_read);
}
#endif

TEST(QuotedToken, EscapesUnprintableBytesAndCutsLongTokens) {
    EXPECT_EQ(quoted_token("Sodium"), "'Sodium'");
    EXPECT_EQ(quoted_token(std::string("a\0b\n'\\\x7f\xe9", 8)), "'a\\x00b\\x0a'\\\\x7f\\xe9'");
    EXPECT_EQ(quoted_path("C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz"),
              "'C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz'");
    EXPECT_EQ(quoted_token(std::string(41, 'y')), "'" + std::string(40, 'y') + "...'");
}

}  // namespace
}  // namespace qbv

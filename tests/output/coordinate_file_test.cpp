#include "output/coordinate_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "output/failure.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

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

TEST(CoordinateFile, EmptiesAnEarlierFile) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "an earlier model, much longer than the new one\n");
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"K", {0.0, 0.0, 0.0}});
        file.close();
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), text_mode("K \t0.000000 \t0.000000 \t0.000000 \n"));
}

TEST(CoordinateFile, FileNotClosedIsRemoved) {
    ScratchDir dir;
    {
        CoordinateFile file((dir / "001.xyz").string());
        file.write({"O", {1.0, 2.0, 0.0}});
        EXPECT_TRUE(std::filesystem::exists(dir / "001.xyz"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "001.xyz"));
}

TEST(CoordinateFile, MissingFolderIsReportedWithTheFileName) {
    ScratchDir dir;
    const std::string path = (dir / "no-such-folder" / "001.xyz").string();
    try {
        CoordinateFile file(path);
        ADD_FAILURE() << "created " << path;
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot create '" + path + "': no such file or directory");
    }
}

TEST(QuotedToken, EscapesUnprintableBytesAndCutsLongTokens) {
    EXPECT_EQ(quoted_token("Sodium"), "'Sodium'");
    EXPECT_EQ(quoted_token(std::string("a\0b\n'\\\x7f\xe9", 8)), "'a\\x00b\\x0a'\\\\x7f\\xe9'");
    EXPECT_EQ(quoted_path("C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz"),
              "'C:\\data\\\xc3\xa9t\xc3\xa9\\001.xyz'");
    EXPECT_EQ(quoted_token(std::string(41, 'y')), "'" + std::string(40, 'y') + "...'");
}

}  // namespace
}  // namespace qbv

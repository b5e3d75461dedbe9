#include "output/coordinate_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/model_file.hpp"
#include "failure/failure.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::names_in;
using test::read_bytes;
using test::ScratchDir;
using test::text_mode;

// The coordinate file on the disk, as the console program writes it.
struct DiskFile {
    explicit DiskFile(const std::string& path) : target(path), out(target), records(out, path) {}
    void write(const AtomRecord& record) { records.write(record); }
    void flush() { records.flush(); }
    void close() {
        records.flush();
        out.commit();
    }
    ReplacementFile target;
    ModelFile out;
    CoordinateFile records;
};

TEST(WriteRecord, SymbolSpaceTabThenEachNumberFollowedByASpace) {
    ScratchDir dir;
    {
        DiskFile file((dir / "001.xyz").string());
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

// A record holds a symbol of up to three bytes, the longest and the empty one coming out whole,
// the records around them intact; the writer does not rely on the dialogue for that bound: a
// fourth byte is refused as the record is made, before anything of it is written.
TEST(WriteRecord, SymbolsOfUpToThreeBytesComeOutWholeAndAFourthIsRefused) {
    ScratchDir dir;
    {
        DiskFile file((dir / "001.xyz").string());
        file.write({"Uue", {1.5, 0.0, 0.0}});
        try {
            file.write({"Uuen", {0.0, -2.5, 0.0}});
            ADD_FAILURE() << "a four-byte symbol was accepted";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "an element symbol has at most 3 characters, got 4");
        }
        file.write({"", {0.0, 0.0, 3.25}});
        file.write({"C", {0.0, 0.0, 0.0}});
        file.close();
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), text_mode("Uue \t1.500000 \t0.000000 \t0.000000 \n"
                                                     " \t0.000000 \t0.000000 \t3.250000 \n"
                                                     "C \t0.000000 \t0.000000 \t0.000000 \n"));
}

// The file's lifetime is the replacement file's (replacement_file_test.cpp); here, only that
// the records reach it at close and not before.
TEST(CoordinateFile, RecordsReplaceTheEarlierFileOnlyWhenClosed) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "an earlier model, much longer than the new one\n");
    {
        DiskFile file((dir / "001.xyz").string());
        file.write({"K", {0.0, 0.0, 0.0}});
        file.flush();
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
        DiskFile file((dir / "001.xyz").string());
        file.write({"O", {1.0, 2.0, 0.0}});
        file.flush();
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), "earlier\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

}  // namespace
}  // namespace qbv

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/dialogue.hpp"
#include "app/run.hpp"
#include "output/failure.hpp"
#include "support/dialogue.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::Outcome;
using test::read_bytes;
using test::run_dialogue;
using test::ScratchDir;
using test::write_bytes;

constexpr std::string_view kEarlierModel = "O \t1.000000 \t2.000000 \t0.000000 \n";

enum class FileAfter {
    untouched,  // refused before the file is opened: an earlier 001.xyz keeps its contents
    removed,    // refused after it was opened: no incomplete file is left
};

struct RefusalCase {
    std::string name;
    std::string input;
    std::string message;
    FileAfter file;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, SaysWhatIsAcceptedAndLeavesNoIncompleteFile) {
    const RefusalCase& c = GetParam();
    ScratchDir dir;
    write_bytes(dir / "001.xyz", kEarlierModel);
    const Outcome out = run_dialogue(dir, c.input);
    ASSERT_TRUE(out.failure) << "accepted";
    EXPECT_EQ(*out.failure, c.message);
    if (c.file == FileAfter::untouched) {
        ASSERT_TRUE(out.file);
        EXPECT_EQ(*out.file, kEarlierModel);
    } else {
        EXPECT_FALSE(out.file) << *out.file;
    }
}

const std::string kCount = "the number of oxygens must be greater than 1 and at most 1000000, got ";
const std::string kSymbol = "the metal symbol must be 1 to 3 printable characters, got ";

INSTANTIATE_TEST_SUITE_P(
    Answers, Refusal,
    testing::Values(
        RefusalCase{"no_input", "", kCount + "end of input", FileAfter::untouched},
        RefusalCase{"only_space", " \n\t\r\n", kCount + "end of input", FileAfter::untouched},
        RefusalCase{"word", "six y K", kCount + "'six'", FileAfter::untouched},
        RefusalCase{"zero", "0 n", kCount + "'0'", FileAfter::untouched},
        RefusalCase{"one", "1 n", kCount + "'1'", FileAfter::untouched},
        RefusalCase{"negative", "-6 n", kCount + "'-6'", FileAfter::untouched},
        RefusalCase{"below_one", "0.5 n", kCount + "'0.5'", FileAfter::untouched},
        RefusalCase{"infinite", "inf n", kCount + "'inf'", FileAfter::untouched},
        RefusalCase{"not_a_number", "nan n", kCount + "'nan'", FileAfter::untouched},
        RefusalCase{"overflows_float", "1e40 n", kCount + "'1e40'", FileAfter::untouched},
        RefusalCase{"past_int32", "2147483648 n", kCount + "'2147483648'", FileAfter::untouched},
        RefusalCase{"past_limit", "1000001 n", kCount + "'1000001'", FileAfter::untouched},
        RefusalCase{"number_then_junk", "0abc n", kCount + "'0'", FileAfter::untouched},
        RefusalCase{"huge_token", std::string(300, '4'),
                    kCount + "'" + std::string(40, '4') + "...'", FileAfter::untouched},
        RefusalCase{"unprintable", std::string("\x01\xff", 2), kCount + "'\\x01\\xff'",
                    FileAfter::untouched},
        RefusalCase{"no_answer", "4\n",
                    "the metal question needs an answer (y... for a metal, anything else for "
                    "none), got end of input",
                    FileAfter::removed},
        RefusalCase{"no_symbol", "4 y\n", kSymbol + "end of input", FileAfter::removed},
        RefusalCase{"long_symbol", "4 y Sodium\n", kSymbol + "'Sodium'", FileAfter::removed},
        RefusalCase{"control_in_symbol", std::string("4 y K\x01"), kSymbol + "'K\\x01'",
                    FileAfter::removed},
        RefusalCase{"nul_in_symbol", std::string("4 y \0a", 6), kSymbol + "'\\x00a'",
                    FileAfter::removed}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

TEST(CountRange, AcceptsFromJustAboveOneToAMillion) {
    EXPECT_FALSE(count_in_range(1.0F));
    EXPECT_TRUE(count_in_range(std::nextafter(1.0F, 2.0F)));
    EXPECT_TRUE(count_in_range(kMaxOxygens));
    EXPECT_FALSE(count_in_range(std::nextafter(kMaxOxygens, 2e6F)));
}

TEST(Refusal, FileThatCannotBeCreatedIsNamed) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "001.xyz");
    const Outcome out = run_dialogue(dir, "4 y Na");
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->rfind("cannot create '", 0), 0U) << *out.failure;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "001.xyz"));
}

#ifdef __linux__
TEST(Refusal, FullDiskRemovesTheFileAndNothingElse) {
    ScratchDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "001.xyz");
    const Outcome out = run_dialogue(dir, "20 y Na");
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure,
              "cannot write '" + (dir / "001.xyz").string() + "': no space left on device");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "001.xyz")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(Refusal, DeviceGivenAsTheFileIsNeverRemoved) {
    ScratchDir dir;
    write_bytes(dir / "stdin.txt", "4 n");
    std::FILE* in = std::fopen((dir / "stdin.txt").string().c_str(), "r");
    std::FILE* console = std::fopen((dir / "console.txt").string().c_str(), "w");
    EXPECT_THROW(run(in, console, "/dev/full"), Failure);
    std::fclose(in);
    std::fclose(console);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(Refusal, FullConsoleKeepsTheCompleteFile) {
    ScratchDir dir;
    write_bytes(dir / "stdin.txt", "4 y Na");
    std::FILE* in = std::fopen((dir / "stdin.txt").string().c_str(), "r");
    std::FILE* console = std::fopen("/dev/full", "w");
    ASSERT_NE(console, nullptr);
    try {
        run(in, console, (dir / "001.xyz").string());
        ADD_FAILURE() << "a console that cannot be written was reported as success";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "cannot write to standard output: no space left on device");
    }
    std::fclose(in);
    std::fclose(console);
    EXPECT_EQ(read_bytes(dir / "001.xyz"), test::fixture("count4_na.xyz"));
}
#endif

}  // namespace
}  // namespace qbv

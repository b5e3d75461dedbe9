#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/console.hpp"
#include "dialogue/answers.hpp"
#include "failure/failure.hpp"
#include "geometry/crown.hpp"
#include "support/dialogue.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::Outcome;
using test::read_bytes;
using test::run_dialogue;
using test::ScratchDir;
using test::write_bytes;

// One oxygen at (1, 2, 0), unlike the crowns these answers could give, so finding these bytes
// afterwards shows that the file was not rewritten.
constexpr std::string_view kEarlierModel = "O \t1.000000 \t2.000000 \t0.000000 \n";

// One refused input. The name becomes the test's suffix, so it must be unique and use only
// letters, digits and underscores. The input is a std::string because some cases hold NUL bytes,
// and the message is the whole failure text, compared for equality.
struct RefusalCase {
    std::string name;
    std::string input;
    std::string message;
    // googletest finds this by argument-dependent lookup and prints the name alone; without it a
    // failing case could dump an input of over a megabyte.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// Instantiated below under the prefix Answers, so its cases run as Answers/Refusal, apart from the
// plain TEST(Refusal, ...) cases.
class Refusal : public testing::TestWithParam<RefusalCase> {};

// Whether refused before or after the new file was begun, the earlier model stays as it was and
// nothing else is left in its folder.
TEST_P(Refusal, SaysWhatIsAcceptedAndLeavesTheEarlierModel) {
    const RefusalCase& c = GetParam();
    ScratchDir dir;
    write_bytes(dir / "001.xyz", kEarlierModel);
    const Outcome out = run_dialogue(dir, c.input);
    // Must be an ASSERT: the next line dereferences the optional, which is empty when the input
    // was accepted.
    ASSERT_TRUE(out.failure) << "accepted";
    EXPECT_EQ(*out.failure, c.message);
    ASSERT_TRUE(out.file);
    EXPECT_EQ(*out.file, kEarlierModel);
    EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
}

// Shared openings of the messages; each case appends what was got, either a quoted token or "end
// of input".
const std::string kCount = "the number of oxygens must be greater than 1 and at most 1000000, got ";
const std::string kSymbol = "the metal symbol must be 1 to 3 printable ASCII characters, got ";
const std::string kNoAnswer =
    "the metal question needs an answer (y... for a metal, anything else for none), got end of "
    "input";

INSTANTIATE_TEST_SUITE_P(
    Answers, Refusal,
    testing::Values(
        RefusalCase{"no_input", "", kCount + "end of input"},
        RefusalCase{"only_space", " \n\t\r\n", kCount + "end of input"},
        RefusalCase{"word", "six y K", kCount + "'six'"},
        RefusalCase{"zero", "0 n", kCount + "'0'"}, RefusalCase{"one", "1 n", kCount + "'1'"},
        RefusalCase{"negative", "-6 n", kCount + "'-6'"},
        RefusalCase{"below_one", "0.5 n", kCount + "'0.5'"},
        RefusalCase{"infinite", "inf n", kCount + "'inf'"},
        RefusalCase{"not_a_number", "nan n", kCount + "'nan'"},
        RefusalCase{"overflows_float", "1e40 n", kCount + "'1e40'"},
        RefusalCase{"past_int32", "2147483648 n", kCount + "'2147483648'"},
        RefusalCase{"past_limit", "1000001 n", kCount + "'1000001'"},
        RefusalCase{"number_then_junk", "0abc n", kCount + "'0'"},
        RefusalCase{"huge_token", std::string(300, '4'),
                    kCount + "'" + std::string(40, '4') + "...'"},
        RefusalCase{"unprintable", std::string("\x01\xff", 2), kCount + "'\\x01\\xff'"},
        RefusalCase{"rounds_to_one", "1.00000001 n", kCount + "'1.00000001', which reads as 1"},
        RefusalCase{"rounds_past_limit", "1000000.1 n", kCount + "'1000000.1'"},
        RefusalCase{"count_past_token_limit", std::string(256, '4') + " n",
                    kCount + "'" + std::string(40, '4') + "...'"},
        // One past the longest count token: 256 characters, a count of 4 had it been read.
        RefusalCase{"count_token_one_past_limit", std::string(255, '0') + "4 n",
                    kCount + "'" + std::string(40, '0') + "...'"},
        // 256 characters whose first 255 read as 4 on their own: still one past the limit.
        RefusalCase{"count_in_range_one_past_limit", "4." + std::string(254, '0') + " n",
                    kCount + "'4." + std::string(38, '0') + "...'"},
        // Only a whole UTF-8 byte-order mark is skipped.
        RefusalCase{"part_of_a_byte_order_mark", std::string("\xef\xbb") + "4 n",
                    kCount + "'\\xef\\xbb4'"},
        RefusalCase{"utf16", std::string("\xff\xfe") + std::string("4\0 \0n\0", 6),
                    "standard input is UTF-16 LE text (it begins '\\xff\\xfe'); save the "
                    "answers file as UTF-8 or ANSI"},
        RefusalCase{"no_answer", "4\n", kNoAnswer},
        RefusalCase{"answer_past_limit", "4 " + std::string((1U << 20) + 1, 'y') + " Na",
                    "the answer to the metal question must be at most 1048576 bytes long, got '" +
                        std::string(40, 'y') + "...'"},
        RefusalCase{"no_symbol", "4 y\n", kSymbol + "end of input"},
        RefusalCase{"long_symbol", "4 y Sodium\n", kSymbol + "'Sodium'"},
        RefusalCase{"symbol_one_past_limit", "4 y Uuep\n", kSymbol + "'Uuep'"},
        RefusalCase{"control_in_symbol", std::string("4 y K\x01"), kSymbol + "'K\\x01'"},
        RefusalCase{"nul_in_symbol", std::string("4 y \0a", 6), kSymbol + "'\\x00a'"},
        RefusalCase{"escape_in_symbol", "4 y \x1b[2J", kSymbol + "'\\x1b[2J'"},
        RefusalCase{"non_ascii_symbol", "4 y \xc3\x91", kSymbol + "'\\xc3\\x91'"},
        RefusalCase{"symbol_past_limit", "4 y " + std::string((1U << 20) + 1, 'K'),
                    kSymbol + "'" + std::string(40, 'K') + "...'"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

// The range is open at 1 and closed at the maximum. nextafter gives the adjacent float, about
// 1.00000012 above 1 and 1000000.0625 above a million, so no float lies untested between the
// accepted and refused values at either end.
TEST(CountRange, AcceptsFromJustAboveOneToAMillion) {
    EXPECT_FALSE(count_in_range(1.0F));
    EXPECT_TRUE(count_in_range(std::nextafter(1.0F, 2.0F)));
    EXPECT_TRUE(count_in_range(kMaxOxygens));
    EXPECT_FALSE(count_in_range(std::nextafter(kMaxOxygens, 2e6F)));
}

TEST(Refusal, FolderInThePlaceOfTheFileIsNamed) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "001.xyz");
    // These answers are valid, so the failure can come only from the folder standing where the
    // file should go.
    const Outcome out = run_dialogue(dir, "4 y Na");
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure, "cannot create '" + (dir / "001.xyz").string() + "': is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "001.xyz"));
    EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
}

// The count is read, and refused, before the file is begun: a bad count is what is reported,
// whatever stands in the file's place.
TEST(Refusal, BadCountIsReportedBeforeABadFile) {
    // A number out of range, a word that is no number, and no input at all: three ways for the
    // count to fail.
    for (const char* input : {"0 y Na", "six y Na", ""}) {
        SCOPED_TRACE(input);
        ScratchDir dir;
        std::filesystem::create_directory(dir / "001.xyz");
        const Outcome out = run_dialogue(dir, input);
        ASSERT_TRUE(out.failure);
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test; the rest of the message differs for each input.
        EXPECT_EQ(out.failure->rfind(kCount, 0), 0U) << *out.failure;
        EXPECT_TRUE(std::filesystem::is_directory(dir / "001.xyz"));
        EXPECT_TRUE(std::filesystem::is_empty(dir / "001.xyz"));
        EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
    }
}

// Console text poured into the model's own file would be spliced into it, and then replaced.
TEST(Refusal, ConsoleThatIsTheModelFileItself) {
    ScratchDir dir;
    write_bytes(dir / "001.xyz", kEarlierModel);
    // Append mode matters: opening with "w" would empty the model before the run began, and the
    // byte comparison below would fail.
    const Outcome out = run_dialogue(dir, "4 y Na", {dir / "001.xyz", "a"});
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure, "standard output is '" + (dir / "001.xyz").string() +
                                "' itself; send the console text elsewhere");
    EXPECT_EQ(read_bytes(dir / "001.xyz"), kEarlierModel);
    EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
}

// Answers read from the model's own file would be written over by the model: refused before
// the first question.
TEST(Refusal, AnswersThatAreTheModelFileItself) {
    ScratchDir dir;
    // The answers are valid in themselves, so the refusal rests on which file they come from.
    write_bytes(dir / "001.xyz", "4 y Na\n");
    std::FILE* answers = std::fopen((dir / "001.xyz").string().c_str(), "r");
    ASSERT_NE(answers, nullptr);
    // Temporary streams live outside the scratch folder, so they cannot show up among its
    // leftovers.
    std::FILE* console = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(console != nullptr && err != nullptr);
    EXPECT_EQ(run_program(answers, console, err, (dir / "001.xyz").string()), 1);
    std::fclose(answers);
    // Position 0 means nothing was written to the console, not even the banner.
    EXPECT_EQ(std::ftell(console), 0L);
    // The stream was last written to, and C requires a repositioning before it is read.
    std::rewind(err);
    char message[200] = {};
    EXPECT_EQ(std::string(message, std::fread(message, 1, sizeof message - 1, err)),
              "qbv: standard input is '" + (dir / "001.xyz").string() +
                  "' itself; give the answers from elsewhere\n");
    std::fclose(console);
    std::fclose(err);
    EXPECT_EQ(read_bytes(dir / "001.xyz"), "4 y Na\n");
    EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
}

#ifdef __linux__
// A device cannot be replaced: it is written straight, and neither it nor a link to it goes.
TEST(Refusal, FullDeviceAsTheFileIsReportedAndKept) {
    ScratchDir dir;
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the error arises
    // while writing and not while creating.
    std::filesystem::create_symlink("/dev/full", dir / "001.xyz");
    const Outcome out = run_dialogue(dir, "20 y Na");
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure,
              "cannot write '" + (dir / "001.xyz").string() + "': no space left on device");
    // Reads the link itself without following it, which shows that no regular file was renamed
    // over it.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "001.xyz"), "/dev/full");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
}

// A failing console still makes the run fail, but the model does not depend on it: 001.xyz ends up
// with the same bytes as the four-oxygen sodium fixture, in place of the earlier model.
TEST(Refusal, FullConsoleKeepsTheCompleteFile) {
    ScratchDir dir;
    write_bytes(dir / "001.xyz", kEarlierModel);
    const Outcome out = run_dialogue(dir, "4 y Na", {"/dev/full", "w"});
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure, "cannot write to standard output: no space left on device");
    EXPECT_EQ(read_bytes(dir / "001.xyz"), test::fixture("count4_na.xyz"));
    EXPECT_EQ(test::leftovers(dir), std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace qbv

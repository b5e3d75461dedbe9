#include "app/console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/notes.hpp"
#include "geometry/crown.hpp"
#include "support/dialogue.hpp"
#include "support/files.hpp"
#include "support/walked_crown.hpp"

namespace qbv {
namespace {

using test::fixture;
using test::Outcome;
using test::parse_records;
using test::ParsedRecord;
using test::run_dialogue;
using test::ScratchDir;
using test::text_mode;

const std::string kBanner = fixture("banner.txt");

TEST(Run, FourOxygensWithSodiumWriteThePublishedFile) {
    ScratchDir dir;
    const Outcome out = run_dialogue(dir, "4\ny\nNa\n");
    ASSERT_FALSE(out.failure) << *out.failure;
    ASSERT_TRUE(out.file);
    EXPECT_EQ(*out.file, text_mode(fixture("count4_na.xyz")));
}

TEST(Run, FourOxygensWithSodiumShowTheTranscript) {
    ScratchDir dir;
    const Outcome out = run_dialogue(dir, "4\ny\nNa\n");
    ASSERT_FALSE(out.failure) << *out.failure;
    EXPECT_EQ(out.console, text_mode(fixture("count4_na_console.txt")));
}

// The notes on answers and the refusal that ends a run go to the one err that the program is
// given, in the order they come, each a "qbv: " line; nothing reaches the process's own stderr.
TEST(RunProgram, NotesAndTheRefusalGoToTheErrItIsGiven) {
    ScratchDir dir;
    test::write_bytes(dir / "stdin.txt", "4.5 y Sodium\n");
    std::FILE* in = std::fopen((dir / "stdin.txt").string().c_str(), "r");
    std::FILE* out = std::fopen((dir / "console.txt").string().c_str(), "w");
    std::FILE* err = std::fopen((dir / "err.txt").string().c_str(), "w");
    ASSERT_TRUE(in != nullptr && out != nullptr && err != nullptr);
    const int status = run_program(in, out, err, (dir / "001.xyz").string());
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(status, 1);
    // The count's note first, then the refusal of the symbol, which names what was typed: the
    // wording of each is its maker's (notes_test.cpp, refusal_test.cpp).
    const std::vector<std::string> notes = count_notes(4.5F, "4.5", "");
    ASSERT_EQ(notes.size(), 1U);
    const std::string told = "qbv: " + notes[0] + "\n";
    const std::string err_text = test::read_bytes(dir / "err.txt");
    EXPECT_EQ(err_text.substr(0, text_mode(told).size()), text_mode(told));
    const std::string refusal = err_text.substr(std::min(err_text.size(), text_mode(told).size()));
    EXPECT_EQ(refusal.rfind("qbv: the metal symbol ", 0), 0U) << refusal;
    EXPECT_NE(refusal.find("'Sodium'"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find('\n'), refusal.size() - 1) << refusal;
    EXPECT_FALSE(std::filesystem::exists(dir / "001.xyz"));
}

TEST(Run, NotesOfTheDialogueGoToErr) {
    ScratchDir dir;
    const Outcome out = run_dialogue(dir, "6 Yes\n");
    ASSERT_FALSE(out.failure) << *out.failure;
    EXPECT_EQ(out.notes, text_mode("qbv: " + answer_note("Yes").value_or("(no note)") + "\n"));
}

// The program's own trace against its own file: every traced carbon's y and x are those of its
// record, and its azimuth is the two-argument arc tangent of them, in [-90°, 270°).
TEST(Run, TraceShowsEachCarbonAndItsAzimuth) {
    struct TraceCase {
        const char* answers;
        Crown crown;
    };
    const TraceCase cases[] = {{"4 y Na", {4.0F, "Na"}},
                               {"7 n", {7.0F, ""}},
                               {"4.5 y K", {4.5F, "K"}},
                               {"12 n", {12.0F, ""}}};
    for (const TraceCase& t : cases) {
        SCOPED_TRACE(t.answers);
        ScratchDir dir;
        const Outcome out = run_dialogue(dir, t.answers);
        ASSERT_FALSE(out.failure) << *out.failure;
        const auto records = parse_records(*out.file);
        ASSERT_TRUE(records);
        // The carbons of each bridge in the order the trace shows them, Cm then Cn, as the file
        // has them where the walk puts them.
        std::vector<Point3> carbons;
        for (const test::WalkedBridge& b : test::walk_whole(t.crown).bridges) {
            ASSERT_LT(std::max(b.Cm, b.Cn), records->size());
            carbons.push_back((*records)[b.Cm].position);
            carbons.push_back((*records)[b.Cn].position);
        }
        std::size_t at = out.console.find("yCm=");
        for (std::size_t k = 0; k < carbons.size(); ++k) {
            ASSERT_NE(at, std::string::npos) << "no trace line for carbon " << k;
            const Point3& c = carbons[k];
            double x = 0, y = 0, azimuth = 0;
            char label[8] = {};
            ASSERT_EQ(std::sscanf(out.console.c_str() + at, "yC%*c=%lf \txC%*c=%lf \t%7[a-z]=%lf",
                                  &y, &x, label, &azimuth),
                      4);
            EXPECT_STREQ(label, k % 2 == 0 ? "omega" : "chi");
            EXPECT_EQ(test::printf_fixed(x), test::printf_fixed(c.x));
            EXPECT_EQ(test::printf_fixed(y), test::printf_fixed(c.y));
            const double pi = 3.14159265358979323846;
            double expected = std::atan2(c.y, c.x);
            if (expected < -pi / 2) {
                expected += 2 * pi;
            }
            EXPECT_NEAR(azimuth, expected, 2e-6) << "carbon " << k;
            at = out.console.find("yC", at + 1);
        }
        EXPECT_EQ(at, std::string::npos) << "more trace lines than carbons";
    }
}

struct DialogueCase {
    std::string name;
    std::string input;
    int oxygens;
    std::string metal;  // empty: no metal
    std::string first_record;
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, WritesTheRecordsOfTheAnswers) {
    const DialogueCase& c = GetParam();
    ScratchDir dir;
    const Outcome out = run_dialogue(dir, c.input);
    ASSERT_FALSE(out.failure) << *out.failure;
    ASSERT_TRUE(out.file);
    const auto records = parse_records(*out.file);
    ASSERT_TRUE(records) << "malformed file:\n" << *out.file;
    std::vector<std::string> symbols;
    for (const ParsedRecord& r : *records) {
        symbols.push_back(r.symbol);
    }
    EXPECT_EQ(symbols,
              test::symbols_of(test::walk_whole(Crown{static_cast<float>(c.oxygens), c.metal})));
    EXPECT_EQ(out.file->substr(0, out.file->find('\n') + 1), text_mode(c.first_record));

    const bool metal = !c.metal.empty();
    const std::string asked =
        std::string(kBanner) + "Enter Number of oxygen:Center Metal?\tYes/No:" +
        (metal ? "Enter center Metal(Na,Ca,K etc...):" + c.metal + "yCm=" : "yCm=");
    EXPECT_EQ(out.console.substr(0, text_mode(asked).size()), text_mode(asked));
    // Two trace lines per bridge, N bridges.
    std::size_t lines = 0;
    for (const char ch : out.console) {
        lines += ch == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, 3U + 2U * static_cast<std::size_t>(c.oxygens));
}

const char* const kFirstOxygenOf4 = "O \t0.000000 \t1.979899 \t0.000000 \n";

INSTANTIATE_TEST_SUITE_P(
    Answers, Dialogue,
    testing::Values(
        DialogueCase{"y", "4\ny\nNa\n", 4, "Na", "Na \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"yes", "4\nyes\nK\n", 4, "K", "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"yellow", "4\nyellow\nCa\n", 4, "Ca",
                     "Ca \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"upper_Y", "4\nY\nNa\n", 4, "", kFirstOxygenOf4},
        DialogueCase{"upper_Yes", "4\nYes\n", 4, "", kFirstOxygenOf4},
        DialogueCase{"n", "4\nn\n", 4, "", kFirstOxygenOf4},
        DialogueCase{"one_line", "6 y K\n", 6, "K", "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"several_lines", "\n  6\n\n\ty \n  K", 6, "K",
                     "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"crlf", "6\r\ny\r\nK\r\n", 6, "K", "K \t0.000000 \t0.000000 \t0.000000 \n"},
        // As Notepad saves UTF-8, with a byte-order mark.
        DialogueCase{"utf8_byte_order_mark", std::string("\xef\xbb\xbf") + "6\r\ny\r\nK\r\n", 6,
                     "K", "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"number_then_answer", "4yes Na", 4, "Na",
                     "Na \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"exponent", "0.4e1 n", 4, "", kFirstOxygenOf4},
        // "%f" reads an exponent without digits as part of the count; the metal question's
        // answer is the next token.
        DialogueCase{"exponent_without_digits", "6e y K", 6, "K",
                     "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"signed_exponent_without_digits", "6e+ y K", 6, "K",
                     "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"binary_exponent_without_digits", "0x6p y K", 6, "K",
                     "K \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"fraction", "4.5\nn\n", 4, "", "O \t0.378208 \t2.144924 \t0.000000 \n"},
        DialogueCase{"fraction_metal", "4.5 y Na", 4, "Na",
                     "Na \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"below_two", "1.5 n", 1, "", "O \t-0.808290 \t-1.400000 \t0.000000 \n"},
        DialogueCase{"two", "2 n", 2, "", "O \t-1.400000 \t0.000000 \t0.000000 \n"},
        // A metal of the carbons' own symbol stays first, at the centre.
        DialogueCase{"carbon_as_metal", "4 y C", 4, "C", "C \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"three_character_symbol", "4 y Uue", 4, "Uue",
                     "Uue \t0.000000 \t0.000000 \t0.000000 \n"},
        DialogueCase{"longest_count_token", std::string(254, '0') + "4 n", 4, "", kFirstOxygenOf4},
        DialogueCase{"megabyte_answer", "4 " + std::string(1 << 20, 'y') + " K", 4, "K",
                     "K \t0.000000 \t0.000000 \t0.000000 \n"},
        // An answer far past 255 characters is consumed whole; its rest never becomes the symbol.
        DialogueCase{"long_answer", "4 " + std::string(300, 'y') + " Na\n", 4, "Na",
                     "Na \t0.000000 \t0.000000 \t0.000000 \n"}),
    [](const testing::TestParamInfo<DialogueCase>& param) { return param.param.name; });

}  // namespace
}  // namespace qbv

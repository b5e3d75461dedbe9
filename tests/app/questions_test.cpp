#include "app/questions.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "failure/failure.hpp"
#include "output/text_sink.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

constexpr Terminals kTerminal{true, true};
constexpr Terminals kScript{false, false};

const std::string kCountAsked = "Enter Number of oxygen:";
const std::string kMetalAsked = "Center Metal?\tYes/No:";
const std::string kSymbolAsked = "Enter center Metal(Na,Ca,K etc...):";
const std::string kCountRefused =
    "qbv: the number of oxygens must be greater than 1 and at most 1000000, got ";
const std::string kSymbolRefused =
    "qbv: the metal symbol must be 1 to 3 printable ASCII characters, got ";

// The questions asked with the answers as typed, the console and the notes in files.
struct Asked {
    std::optional<float> count;
    std::optional<bool> metal;
    std::optional<std::string> symbol;
    std::optional<std::string> failure;  // what ended the questions, if anything did
    std::string console;
    std::string notes;
};

Asked ask_all(const std::string& typed, Terminals terminals) {
    test::ScratchDir dir;
    test::write_bytes(dir / "in.txt", typed);
    std::FILE* in = std::fopen((dir / "in.txt").string().c_str(), "rb");
    std::FILE* console_stream = std::fopen((dir / "console.txt").string().c_str(), "wb");
    std::FILE* notes = std::fopen((dir / "notes.txt").string().c_str(), "wb");
    Asked asked;
    {
        TextSink console(console_stream);
        Questions questions(in, console, notes, terminals);
        try {
            asked.count = questions.count();
            asked.metal = questions.wants_metal();
            if (*asked.metal) {
                asked.symbol = questions.symbol();
            }
        } catch (const Failure& failure) {
            asked.failure = failure.what();
        }
        console.flush();
    }
    std::fclose(in);
    std::fclose(console_stream);
    std::fclose(notes);
    asked.console = test::read_bytes(dir / "console.txt");
    asked.notes = test::read_bytes(dir / "notes.txt");
    return asked;
}

TEST(Questions, AtATerminalAskARefusedCountAndSymbolAgain) {
    const Asked asked = ask_all("six\n4 y Sodium\nNa\n", kTerminal);
    ASSERT_FALSE(asked.failure) << *asked.failure;
    EXPECT_EQ(asked.count, 4.0F);
    EXPECT_EQ(asked.metal, true);
    EXPECT_EQ(asked.symbol, "Na");
    EXPECT_EQ(asked.notes, kCountRefused + "'six'\n" + kSymbolRefused + "'Sodium'\n");
    // "six" ended with Enter, which began a new line on the screen; "Sodium" came on the line
    // typed at the count, after two prompts shown with it, which the refusal must not join.
    EXPECT_EQ(asked.console,
              kCountAsked + kCountAsked + kMetalAsked + kSymbolAsked + "\n" + kSymbolAsked);
}

TEST(Questions, AtATerminalDropTheRestOfARefusedAnswersLine) {
    const Asked asked = ask_all("six y K\n5 y Sodium K\nNa\n", kTerminal);
    ASSERT_FALSE(asked.failure) << *asked.failure;
    EXPECT_EQ(asked.count, 5.0F);
    EXPECT_EQ(asked.symbol, "Na");
    EXPECT_EQ(asked.notes, kCountRefused + "'six'\n" + kSymbolRefused + "'Sodium'\n");
}

TEST(Questions, AtATerminalStillEndAtTheEndOfInput) {
    const Asked asked = ask_all("0\n", kTerminal);
    EXPECT_EQ(asked.failure, kCountRefused.substr(5) + "end of input");
    EXPECT_EQ(asked.notes, kCountRefused + "'0'\n");
    EXPECT_EQ(asked.console, kCountAsked + kCountAsked);
}

// Input or console elsewhere than a terminal is a script's: it ends at the first refusal.
TEST(Questions, ElsewhereRefuseAtOnce) {
    for (const Terminals terminals : {kScript, Terminals{true, false}, Terminals{false, true}}) {
        const Asked count = ask_all("six\n4 y Na\n", terminals);
        EXPECT_EQ(count.failure, kCountRefused.substr(5) + "'six'");
        EXPECT_EQ(count.notes, "");
        const Asked symbol = ask_all("4 y Sodium\nNa\n", terminals);
        EXPECT_EQ(symbol.failure, kSymbolRefused.substr(5) + "'Sodium'");
        EXPECT_EQ(symbol.notes, "");
    }
}

struct NotePlacement {
    const char* name;
    std::string typed;
    Terminals terminals;
    std::string console;
};

// A note starts a line of its own on a terminal: after the prompt it follows when the answer
// came on the line already typed, or from a file; never when the console is a file or a pipe,
// whose bytes stay those of every other run.
TEST(Questions, PutANoteOnALineOfItsOwnOnlyOnATerminal) {
    const NotePlacement cases[] = {
        {"answer_on_the_counts_line", "4 Y\n", kTerminal, kCountAsked + kMetalAsked + "\n"},
        {"answer_on_a_line_of_its_own", "4\nY\n", kTerminal, kCountAsked + kMetalAsked},
        {"answers_from_a_file", "4\nY\n", Terminals{false, true}, kCountAsked + kMetalAsked + "\n"},
        {"console_to_a_file", "4 Y\n", Terminals{true, false}, kCountAsked + kMetalAsked},
        {"script", "4 Y\n", kScript, kCountAsked + kMetalAsked},
    };
    for (const NotePlacement& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked asked = ask_all(c.typed, c.terminals);
        EXPECT_EQ(asked.metal, false);
        EXPECT_EQ(asked.console, c.console);
        EXPECT_EQ(asked.notes,
                  "qbv: the answer 'Y' means no metal: only an answer that starts with a "
                  "lower-case y asks for one\n");
    }
}

TEST(Questions, NoteEachLikelySlipAndNothingForPlainAnswers) {
    EXPECT_EQ(ask_all("6 y K\n", kScript).notes, "");
    EXPECT_EQ(ask_all("6\nno\n", kScript).notes, "");
    const Asked glued = ask_all("4.5y k+\n", kScript);
    EXPECT_EQ(glued.count, 4.5F);
    EXPECT_EQ(glued.symbol, "k+");
    EXPECT_EQ(glued.notes,
              "qbv: the count 4.5 is read from '4.5y', and the rest, 'y', is the answer to the "
              "metal question\n"
              "qbv: the count 4.5 is not a whole number: it builds 4 oxygens, spaced as in a ring "
              "of 4.5, and the ring stays open\n"
              "qbv: the metal symbol 'k+' is written as typed, and chemistry programs may not know "
              "it: the element is 'K', and a charge is given to the chemistry program, not in the "
              "file\n");
}

}  // namespace
}  // namespace qbv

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
const std::string kCountAgain = "; the number of oxygens is asked again\n";
const std::string kSymbolAgain = "; the metal symbol is asked again\n";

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
    EXPECT_EQ(asked.notes,
              kCountRefused + "'six'" + kCountAgain + kSymbolRefused + "'Sodium'" + kSymbolAgain);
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
    EXPECT_EQ(asked.notes,
              kCountRefused + "'six'" + kCountAgain + kSymbolRefused + "'Sodium'" + kSymbolAgain);
}

TEST(Questions, AtATerminalStillEndAtTheEndOfInput) {
    const Asked asked = ask_all("0\n", kTerminal);
    EXPECT_EQ(asked.failure, kCountRefused.substr(5) + "end of input");
    EXPECT_EQ(asked.notes, kCountRefused + "'0'" + kCountAgain);
    EXPECT_EQ(asked.console, kCountAsked + kCountAsked);
}

// Answers typed at a terminal are asked again whatever the console is: a terminal, a pipe to
// tee, a file.
TEST(Questions, AtATerminalAskAgainWhereverTheConsoleGoes) {
    const Asked asked = ask_all("six\n4 y Sodium\nNa\n", Terminals{true, false});
    ASSERT_FALSE(asked.failure) << *asked.failure;
    EXPECT_EQ(asked.symbol, "Na");
    EXPECT_EQ(asked.notes,
              kCountRefused + "'six'" + kCountAgain + kSymbolRefused + "'Sodium'" + kSymbolAgain);
    // A console that is no terminal gets no line end of the terminal's.
    EXPECT_EQ(asked.console, kCountAsked + kCountAsked + kMetalAsked + kSymbolAsked + kSymbolAsked);
}

// Answers that are not typed at a terminal are a script's: it ends at the first refusal.
TEST(Questions, ElsewhereRefuseAtOnce) {
    for (const Terminals terminals : {kScript, Terminals{false, true}}) {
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
    const std::string asked = kCountAsked + kMetalAsked + kSymbolAsked;
    const NotePlacement cases[] = {
        {"answer_on_the_counts_line", "4 y k\n", kTerminal, asked + "\n"},
        {"answer_on_a_line_of_its_own", "4\ny\nk\n", kTerminal, asked},
        {"answers_from_a_file", "4\ny\nk\n", Terminals{false, true}, asked + "\n"},
        {"console_to_a_file", "4 y k\n", Terminals{true, false}, asked},
        {"script", "4 y k\n", kScript, asked},
    };
    for (const NotePlacement& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked asked_all = ask_all(c.typed, c.terminals);
        EXPECT_EQ(asked_all.symbol, "k");
        EXPECT_EQ(asked_all.console, c.console);
        EXPECT_EQ(asked_all.notes,
                  "qbv: the metal symbol 'k' is written as typed, and chemistry programs may not "
                  "know it: the element is written 'K'\n");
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

namespace qbv {
namespace {

const std::string kCountSlipped = "; the number of oxygens is asked again\n";
const std::string kMetalSlipped = "; the metal question is asked again\n";
const std::string kSymbolSlipped = "; the metal symbol is asked again\n";
const std::string kYes =
    "qbv: the answer 'Yes' would build no metal, as only a lower-case y asks for one; type y for "
    "a metal, n for none" +
    kMetalSlipped;
const std::string kCrown18 =
    "qbv: the count '18-crown-6' would build 18 oxygens, and answer the metal question with "
    "'-crown-6'; 18-crown-6 is a ring of 6 oxygens: type 6" +
    kCountSlipped;
const std::string kOnlyUnits =
    "qbv builds only rings of -O-CH2-CH2- units: type their number of oxygens, as 6 for "
    "18-crown-6";
const std::string kFraction =
    "qbv: the count 4.5 would build 4 oxygens, spaced as in a ring of 4.5, with the ring open; "
    "type a whole number for a closed ring" +
    kCountSlipped;
const std::string kNoElement =
    "qbv: the metal symbol 'Xx' would be written as typed, and it is the symbol of no element; "
    "type an element's symbol, such as K" +
    kSymbolSlipped;

struct SlipCase {
    const char* name;
    std::string typed;
    float count;
    std::optional<std::string> symbol;  // none for no metal
    std::string notes;
};

// Typed at a terminal, a likely slip is told with what it would build and what to type instead,
// and its question asked again, once: a corrected answer builds what was meant, the same one
// typed again is taken as typed, with the notes it has elsewhere.
TEST(Questions, AtATerminalAskAgainOnceForALikelySlip) {
    const SlipCase cases[] = {
        {"crown_name_corrected", "18-crown-6 y K\n6 y K\n", 6.0F, "K", kCrown18},
        {"crown_name_repeated", "18-crown-6\n18-crown-6\nn\n", 18.0F, std::nullopt,
         kCrown18 +
             "qbv: the count 18 is read from '18-crown-6', and the rest, '-crown-6', is the "
             "answer to the metal question\n"
             "qbv: the answer '-crown-6' would build no metal; type y for a metal, n for none" +
             kMetalSlipped},
        {"short_crown_name", "15c5\n5 n\n", 5.0F, std::nullopt,
         "qbv: the count '15c5' would build 15 oxygens, and answer the metal question with 'c5'; "
         "15c5 is a ring of 5 oxygens: type 5" +
             kCountSlipped},
        {"crown_of_other_units", "14-crown-4\n4 n\n", 4.0F, std::nullopt,
         "qbv: the count '14-crown-4' would build 14 oxygens, and answer the metal question with "
         "'-crown-4'; " +
             kOnlyUnits + kCountSlipped},
        {"aza_crown_refused", "1-aza-18-crown-6\n6 n\n", 6.0F, std::nullopt,
         kCountRefused + "'1'; " + kOnlyUnits + kCountSlipped},
        {"benzo_crown_refused", "benzo-18-crown-6\n6 n\n", 6.0F, std::nullopt,
         kCountRefused + "'benzo-18-crown-6'; " + kOnlyUnits + kCountSlipped},
        {"decimal_comma", "4,5\n5 n\n", 5.0F, std::nullopt,
         "qbv: the count '4,5' would build 4 oxygens, and answer the metal question with ',5'; "
         "qbv reads a decimal point, not a comma: type 4.5" +
             kCountSlipped},
        {"answer_glued", "6y K\n6 y K\n", 6.0F, "K",
         "qbv: the count '6y' would build 6 oxygens, and answer the metal question with 'y'; type "
         "the count alone, as 6" +
             kCountSlipped},
        {"exponent_without_digits", "6e+ y K\n6 y K\n", 6.0F, "K",
         "qbv: the count '6e+' would build 6 oxygens, the e+ beginning a power of ten with no "
         "digits; type the count alone, as 6" +
             kCountSlipped},
        {"fraction_corrected", "4.5\n4 n\n", 4.0F, std::nullopt, kFraction},
        {"fraction_repeated", "4.5\n4.5 n\n", 4.5F, std::nullopt,
         kFraction +
             "qbv: the count 4.5 is not a whole number: it builds 4 oxygens, spaced as in a ring "
             "of 4.5, and the ring stays open\n"},
        {"one_oxygen", "1.5\n3 n\n", 3.0F, std::nullopt,
         "qbv: the count 1.5 would build one oxygen, 1.62 angstrom from the centre, with the "
         "ring open; type a whole number for a closed ring" +
             kCountSlipped},
        {"upper_case_yes_corrected", "6 Yes K\ny K\n", 6.0F, "K", kYes},
        {"upper_case_yes_repeated", "6 Yes\nYes\n", 6.0F, std::nullopt,
         kYes +
             "qbv: the answer 'Yes' means no metal: only an answer that starts with a lower-case "
             "y asks for one\n"},
        {"other_answer", "6 K\ny K\n", 6.0F, "K",
         "qbv: the answer 'K' would build no metal; type y for a metal, n for none" +
             kMetalSlipped},
        {"no_element_corrected", "6 y Xx\nK\n", 6.0F, "K", kNoElement},
        {"no_element_repeated", "6 y Xx\nXx\n", 6.0F, "Xx",
         kNoElement +
             "qbv: the metal symbol 'Xx' is written as typed, and chemistry programs may not "
             "know it: it is the symbol of no element\n"},
        // A spelling of an element is no slip: it is told, and built as typed.
        {"case_off", "6 y k\n", 6.0F, "k",
         "qbv: the metal symbol 'k' is written as typed, and chemistry programs may not know "
         "it: the element is written 'K'\n"},
        // Once told, a question takes its second answer as typed, even after a refusal.
        {"refused_after_a_slip", "6 y Xx\nSodium\nXx\n", 6.0F, "Xx",
         kNoElement + kSymbolRefused + "'Sodium'" + kSymbolSlipped +
             "qbv: the metal symbol 'Xx' is written as typed, and chemistry programs may not "
             "know it: it is the symbol of no element\n"},
        {"plain_answers", "6 No\n", 6.0F, std::nullopt, ""},
    };
    for (const SlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked asked = ask_all(c.typed, kTerminal);
        ASSERT_FALSE(asked.failure) << *asked.failure;
        EXPECT_EQ(asked.count, c.count);
        EXPECT_EQ(asked.metal, c.symbol.has_value());
        EXPECT_EQ(asked.symbol, c.symbol);
        EXPECT_EQ(asked.notes, c.notes);
    }
}

// A slip asked again shows its question once more, on a line of its own; answers not typed at
// a terminal are never asked twice, and keep the notes they have always had.
TEST(Questions, ShowTheQuestionOfASlipAgainOnlyAtATerminal) {
    const Asked typed = ask_all("6 Yes\ny K\n", kTerminal);
    EXPECT_EQ(typed.console, kCountAsked + kMetalAsked + "\n" + kMetalAsked + kSymbolAsked);
    const Asked piped = ask_all("6 Yes\ny K\n", kScript);
    EXPECT_EQ(piped.metal, false);
    EXPECT_EQ(piped.console, kCountAsked + kMetalAsked);
    EXPECT_EQ(piped.notes,
              "qbv: the answer 'Yes' means no metal: only an answer that starts with a lower-case "
              "y asks for one\n");
}

// Enter on an empty line at a terminal is told, once for each question, that it still waits;
// a line of blanks after an answer, or empty lines read from a file, are not.
TEST(Questions, AtATerminalTellAnEmptyLineWhatIsAwaited) {
    const Asked asked = ask_all("\n\n6\n\n \n   y\n\nK\n", kTerminal);
    ASSERT_FALSE(asked.failure) << *asked.failure;
    EXPECT_EQ(asked.symbol, "K");
    EXPECT_EQ(asked.notes,
              "qbv: waiting for the number of oxygens, such as 6\n"
              "qbv: waiting for the answer to the metal question: y for a metal, n for none\n"
              "qbv: waiting for the metal symbol, such as K\n");
    EXPECT_EQ(ask_all("6 \ny\nK\n", kTerminal).notes, "");
    EXPECT_EQ(ask_all("\n\n6\n\ny\n\nK\n", kScript).notes, "");
}

}  // namespace
}  // namespace qbv

#include "dialogue/questions.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/stream_sink.hpp"
#include "dialogue/byte_source.hpp"
#include "dialogue/notes.hpp"
#include "dialogue/token_reader.hpp"
#include "failure/failure.hpp"
#include "output/text_sink.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

// Where the user sits: whether the answers are typed at a terminal, whether the console is shown
// on one, and whether the prompts are shown on the notes, where only they reach it.
struct Terminals {
    bool input;
    bool console;
    bool prompts_on_notes = false;
};
constexpr Terminals kTerminal{true, true};
constexpr Terminals kScript{false, false};
// "qbv > trace.txt" typed at a terminal: the console a file, the notes on the terminal.
constexpr Terminals kConsoleInAFile{true, false, true};

const std::string kCountAsked = "Enter Number of oxygen:";
const std::string kMetalAsked = "Center Metal?\tYes/No:";
const std::string kSymbolAsked = "Enter center Metal(Na,Ca,K etc...):";
const std::string kCountRefused =
    "qbv: the number of oxygens must be greater than 1 and at most 1000000, got ";
const std::string kSymbolRefused =
    "qbv: the metal symbol must be 1 to 3 printable ASCII characters, got ";
const std::string kCountAgain = "; the number of oxygens is asked again\n";
const std::string kSymbolAgain = "; the metal symbol is asked again\n";

// A note as the questions tell it: one "qbv: " line on the notes' stream. The wording is the
// notes' own (notes_test.cpp); here, which note is told, where and in what order.
std::string told(const std::optional<std::string>& note) {
    return "qbv: " + note.value_or("(no note at all)") + "\n";
}
std::string told(const std::vector<std::string>& notes) {
    std::string lines;
    for (const std::string& note : notes) {
        lines += told(note);
    }
    return lines;
}

// A slip's note as a terminal tells it, with its question, as the table names it, asked again.
std::optional<std::string> again(Question question, const std::optional<std::string>& note) {
    if (!note) {
        return std::nullopt;
    }
    return *note + "; the " + std::string(row_of(question).name) + " is asked again";
}

// The questions asked with the answers as typed, the console and the notes in files.
struct Asked {
    std::optional<float> count;
    std::optional<bool> metal;
    std::optional<std::string> symbol;
    std::optional<std::string> failure;  // what ended the questions, if anything did
    std::string console;
    std::string notes;
};

// Whether the questions end the line of a prompt left open, as the console does before its
// closing line or its refusal.
enum class Then { stop, end_prompt_line };

// The questions asked with the answers read from source, the console and the notes in files.
Asked ask_from(ByteSource& source, Terminals terminals, Then then = Then::stop) {
    test::ScratchDir dir;
    std::FILE* console_stream = std::fopen((dir / "console.txt").string().c_str(), "wb");
    std::FILE* notes = std::fopen((dir / "notes.txt").string().c_str(), "wb");
    Asked asked;
    {
        StreamSink console_out(console_stream);
        TextSink console(console_out);
        StreamSink notes_out(notes);
        TextSink notes_sink(notes_out);
        TokenReader reader(source);
        Questions questions(
            reader, console, notes_sink,
            console_policy(terminals.input, terminals.console, terminals.prompts_on_notes));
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
        if (then == Then::end_prompt_line) {
            questions.end_prompt_line();
        }
    }
    std::fclose(console_stream);
    std::fclose(notes);
    asked.console = test::read_bytes(dir / "console.txt");
    asked.notes = test::read_bytes(dir / "notes.txt");
    return asked;
}

// The questions asked with the answers as typed, read from a file.
Asked ask_all(const std::string& typed, Terminals terminals, Then then = Then::stop) {
    test::ScratchDir dir;
    test::write_bytes(dir / "in.txt", typed);
    std::FILE* in = std::fopen((dir / "in.txt").string().c_str(), "rb");
    StreamSource source(in);
    Asked asked = ask_from(source, terminals, then);
    std::fclose(in);
    return asked;
}

// A terminal as the person at it types: each burst (a line typed, a paste) reaches the reader
// only once the reader has read all before it and waits; while a burst lasts, what is left of
// it is input typed ahead.
class Typed : public ByteSource {
public:
    explicit Typed(std::vector<std::string> bursts) : bursts_(std::move(bursts)) {}
    int next() override {
        while (at_ == now_.size()) {
            if (next_burst_ == bursts_.size()) {
                return kEnd;
            }
            now_ = bursts_[next_burst_++];
            at_ = 0;
        }
        return static_cast<unsigned char>(now_[at_++]);
    }
    bool ready() override { return at_ < now_.size(); }

private:
    std::vector<std::string> bursts_;
    std::size_t next_burst_ = 0;
    std::string now_;
    std::size_t at_ = 0;
};

Asked ask_typed(std::vector<std::string> bursts, Terminals terminals) {
    Typed typed(std::move(bursts));
    return ask_from(typed, terminals);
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

struct EndCase {
    const char* name;
    std::string typed;
    Terminals terminals;
    std::string failure;
    std::string notes;
};

// The end of the input typed at a terminal (Ctrl-D, Ctrl-Z then Enter) is the person's own: the
// run ends saying at which question, after a refusal or a slip too. From a file or a pipe, the
// end of the input is the refusal of the answer it left out, as it always was.
TEST(Questions, EndAtTheEndOfInputSayingWhichQuestionOnlyAtATerminal) {
    const std::string ended = "the input ended while the ";
    const EndCase cases[] = {
        {"count", "", kTerminal, ended + "number of oxygens was asked", ""},
        {"metal_question", "6\n", kTerminal, ended + "metal question was asked", ""},
        {"symbol", "6 y\n", kTerminal, ended + "metal symbol was asked", ""},
        {"console_in_a_file", "6 y\n", kConsoleInAFile, ended + "metal symbol was asked",
         kCountAsked + kMetalAsked + kSymbolAsked},
        {"after_a_refusal", "0\n", kTerminal, ended + "number of oxygens was asked",
         kCountRefused + "'0'" + kCountAgain},
        {"after_a_slip", "6 y K+\n", kTerminal, ended + "metal symbol was asked",
         told(again(Question::symbol, symbol_slip("K+")))},
        {"script_at_the_count", "", kScript, kCountRefused.substr(5) + "end of input", ""},
        {"script_at_the_metal_question", "6\n", kScript,
         "the metal question needs an answer (y... for a metal, anything else for none), got end "
         "of input",
         ""},
        {"script_at_the_symbol", "6 y\n", kScript, kSymbolRefused.substr(5) + "end of input", ""},
        {"answers_from_a_file", "6 y\n", Terminals{false, true},
         kSymbolRefused.substr(5) + "end of input", ""},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked asked = ask_all(c.typed, c.terminals);
        EXPECT_EQ(asked.failure, c.failure);
        EXPECT_EQ(asked.notes, c.notes);
    }
    // Endless white space is no end of the input, at a terminal too: it is refused as such.
    const Asked blank = ask_all(std::string(kMaxAnswerBytes + 1, ' '), kTerminal);
    EXPECT_EQ(blank.failure, kCountRefused.substr(5) + "more than 1048576 bytes of white space");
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
    std::string notes;
};

// A note starts a line of its own on a terminal: after the prompt it follows when the answer
// came on the line already typed, or from a file; never when the console is a file or a pipe,
// whose bytes stay those of every other run.
TEST(Questions, PutANoteOnALineOfItsOwnOnlyOnATerminal) {
    const std::string asked = kCountAsked + kMetalAsked + kSymbolAsked;
    const std::string slipped = told(again(Question::symbol, symbol_slip("k")));
    const std::string noted = told(symbol_note("k"));
    const NotePlacement cases[] = {
        {"answer_on_the_counts_line", "4 y k\nk\n", kTerminal, asked + "\n" + kSymbolAsked,
         slipped + noted},
        {"answer_on_a_line_of_its_own", "4\ny\nk\nk\n", kTerminal, asked + kSymbolAsked,
         slipped + noted},
        {"answers_from_a_file", "4\ny\nk\n", Terminals{false, true}, asked + "\n", noted},
        {"console_to_a_file", "4 y k\nk\n", Terminals{true, false}, asked + kSymbolAsked,
         slipped + noted},
        {"script", "4 y k\n", kScript, asked, noted},
    };
    for (const NotePlacement& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked asked_all = ask_all(c.typed, c.terminals);
        EXPECT_EQ(asked_all.symbol, "k");
        EXPECT_EQ(asked_all.console, c.console);
        EXPECT_EQ(asked_all.notes, c.notes);
    }
}

struct ShownCase {
    const char* name;
    std::string typed;
    Then then;
    std::string notes;    // the terminal: the prompts and the notes
    std::string console;  // the file
};

// "qbv > trace.txt" typed at a terminal: the questions are shown where the notes are, on a line
// of their own before each note and before what follows the last one, while the console in the
// file is byte for byte that of the same answers from a pipe, a refusal's or a slip's question
// asked again aside; a question shown again after a waiting note is shown on the terminal alone.
TEST(Questions, ShowThePromptsOnTheNotesWhereOnlyTheyReachTheTerminal) {
    const std::string asked = kCountAsked + kMetalAsked + kSymbolAsked;
    const ShownCase cases[] = {
        {"answers_on_one_line", "6 y K\n", Then::stop, asked, asked},
        {"line_ended_after_the_last_prompt", "6 y K\n", Then::end_prompt_line, asked + "\n", asked},
        {"answers_on_lines_of_their_own", "6\ny\nK\n", Then::end_prompt_line, asked, asked},
        {"slip", "6 y k\nK\n", Then::stop,
         asked + "\n" + told(again(Question::symbol, symbol_slip("k"))) + kSymbolAsked,
         asked + kSymbolAsked},
        {"waiting", "\n6\ny\nK\n", Then::stop,
         kCountAsked + told(std::string(row_of(Question::count).waiting)) + asked, asked},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked shown = ask_all(c.typed, kConsoleInAFile, c.then);
        ASSERT_FALSE(shown.failure) << *shown.failure;
        EXPECT_EQ(shown.symbol, "K");
        EXPECT_EQ(shown.notes, c.notes);
        EXPECT_EQ(shown.console, c.console);
    }
    // Nowhere else do the notes get a prompt.
    for (const Terminals terminals : {kTerminal, kScript, Terminals{true, false}}) {
        EXPECT_EQ(ask_all("6 y K\n", terminals, Then::end_prompt_line).notes, "");
    }
}

// After the note on an empty line, the question is shown again on the terminal console, below
// the note; a console that is no terminal keeps its one prompt.
TEST(Questions, ShowTheQuestionAgainAfterAWaitingNote) {
    const std::string waiting = told(std::string(row_of(Question::count).waiting));
    const Asked terminal = ask_all("\n6 n\n", kTerminal);
    EXPECT_EQ(terminal.console, kCountAsked + kCountAsked + kMetalAsked);
    EXPECT_EQ(terminal.notes, waiting);
    const Asked tee = ask_all("\n6 n\n", Terminals{true, false});
    EXPECT_EQ(tee.console, kCountAsked + kMetalAsked);
    EXPECT_EQ(tee.notes, waiting);
}

struct TypedCase {
    const char* name;
    std::vector<std::string> bursts;
    std::string notes;
};

// An empty line is told only when its question then waits: not the empty lines that come with
// the answers after them, in a paste or as the second line end of CR LF, which a terminal turns
// into two.
TEST(Questions, TellNoWaitingForAnswersTypedAhead) {
    const std::string count = told(std::string(row_of(Question::count).waiting));
    const std::string metal = told(std::string(row_of(Question::metal).waiting));
    const TypedCase cases[] = {
        {"paste_of_crlf_lines", {"6\n\ny\n\nK\n\n"}, ""},
        {"paste_after_a_typed_count", {"6\n", "\ny\n\nK\n\n"}, ""},
        {"lines_typed_ahead", {"6\n", "\n\ny\nK\n"}, ""},
        {"enter_alone", {"\n", "6\n", "\n", "y\n", "K\n"}, count + metal},
        {"enter_twice", {"\n\n", "6 y K\n"}, count},
        {"enter_then_a_paste", {"\n", "6\n\ny\n\nK\n"}, count},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Asked asked = ask_typed(c.bursts, kTerminal);
        ASSERT_FALSE(asked.failure) << *asked.failure;
        EXPECT_EQ(asked.symbol, "K");
        EXPECT_EQ(asked.notes, c.notes);
    }
}

TEST(Questions, NoteEachLikelySlipAndNothingForPlainAnswers) {
    EXPECT_EQ(ask_all("6 y K\n", kScript).notes, "");
    EXPECT_EQ(ask_all("6\nno\n", kScript).notes, "");
    const Asked glued = ask_all("4.5y k+\n", kScript);
    EXPECT_EQ(glued.count, 4.5F);
    EXPECT_EQ(glued.symbol, "k+");
    // The count's two notes, the rest of its token and its fraction, then the symbol's.
    ASSERT_EQ(count_notes(4.5F, "4.5", "y").size(), 2U);
    EXPECT_EQ(glued.notes, told(count_notes(4.5F, "4.5", "y")) + told(symbol_note("k+")));
}

}  // namespace
}  // namespace qbv

namespace qbv {
namespace {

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
    const std::string crown18 = told(again(Question::count, count_slip(18.0F, "18", "-crown-6")));
    const std::string fraction = told(again(Question::count, count_slip(4.5F, "4.5", "")));
    const std::string yes = told(again(Question::metal, answer_slip("Yes")));
    const std::string no_element = told(again(Question::symbol, symbol_slip("Xx")));
    const SlipCase cases[] = {
        {"crown_name_corrected", "18-crown-6 y K\n6 y K\n", 6.0F, "K", crown18},
        {"crown_name_repeated", "18-crown-6\n18-crown-6\nn\n", 18.0F, std::nullopt,
         crown18 + told(count_notes(18.0F, "18", "-crown-6")) +
             told(again(Question::metal, answer_slip("-crown-6")))},
        {"short_crown_name", "15c5\n5 n\n", 5.0F, std::nullopt,
         told(again(Question::count, count_slip(15.0F, "15", "c5")))},
        {"crown_of_other_units", "14-crown-4\n4 n\n", 4.0F, std::nullopt,
         told(again(Question::count, count_slip(14.0F, "14", "-crown-4")))},
        {"aza_crown_refused", "1-aza-18-crown-6\n6 n\n", 6.0F, std::nullopt,
         kCountRefused + "'1'; " + crown_name_note("1-aza-18-crown-6").value_or("") + kCountAgain},
        {"benzo_crown_refused", "benzo-18-crown-6\n6 n\n", 6.0F, std::nullopt,
         kCountRefused + "'benzo-18-crown-6'; " + crown_name_note("benzo-18-crown-6").value_or("") +
             kCountAgain},
        {"decimal_comma", "4,5\n5 n\n", 5.0F, std::nullopt,
         told(again(Question::count, count_slip(4.0F, "4", ",5")))},
        {"answer_glued", "6y K\n6 y K\n", 6.0F, "K",
         told(again(Question::count, count_slip(6.0F, "6", "y")))},
        {"exponent_without_digits", "6e+ y K\n6 y K\n", 6.0F, "K",
         told(again(Question::count, count_slip(6.0F, "6e+", "")))},
        {"fraction_corrected", "4.5\n4 n\n", 4.0F, std::nullopt, fraction},
        {"fraction_repeated", "4.5\n4.5 n\n", 4.5F, std::nullopt,
         fraction + told(count_notes(4.5F, "4.5", ""))},
        {"one_oxygen", "1.5\n3 n\n", 3.0F, std::nullopt,
         told(again(Question::count, count_slip(1.5F, "1.5", "")))},
        {"upper_case_yes_corrected", "6 Yes K\ny K\n", 6.0F, "K", yes},
        {"upper_case_yes_repeated", "6 Yes\nYes\n", 6.0F, std::nullopt,
         yes + told(answer_note("Yes"))},
        {"other_answer", "6 K\ny K\n", 6.0F, "K", told(again(Question::metal, answer_slip("K")))},
        {"no_element_corrected", "6 y Xx\nK\n", 6.0F, "K", no_element},
        {"no_element_repeated", "6 y Xx\nXx\n", 6.0F, "Xx", no_element + told(symbol_note("Xx"))},
        // A spelling of an element, in its case or with a charge glued to it, is a slip too.
        {"case_off_corrected", "6 y k\nK\n", 6.0F, "K",
         told(again(Question::symbol, symbol_slip("k")))},
        {"case_off_repeated", "6 y NA\nNA\n", 6.0F, "NA",
         told(again(Question::symbol, symbol_slip("NA"))) + told(symbol_note("NA"))},
        {"charge_corrected", "6 y K+\nK\n", 6.0F, "K",
         told(again(Question::symbol, symbol_slip("K+")))},
        {"charge_repeated", "6 y Ca2\nCa2\n", 6.0F, "Ca2",
         told(again(Question::symbol, symbol_slip("Ca2"))) + told(symbol_note("Ca2"))},
        {"charge_then_another_spelling", "6 y Na+\nna\n", 6.0F, "na",
         told(again(Question::symbol, symbol_slip("Na+"))) + told(symbol_note("na"))},
        // Once told, a question takes its second answer as typed, even after a refusal.
        {"refused_after_a_slip", "6 y Xx\nSodium\nXx\n", 6.0F, "Xx",
         no_element + kSymbolRefused + "'Sodium'" + kSymbolAgain + told(symbol_note("Xx"))},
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
    EXPECT_EQ(piped.notes, told(answer_note("Yes")));
}

// Enter on an empty line at a terminal is told, once for each question, that it still waits;
// a line of blanks after an answer, or empty lines read from a file, are not.
TEST(Questions, AtATerminalTellAnEmptyLineWhatIsAwaited) {
    const Asked asked = ask_all("\n\n6\n\n \n   y\n\nK\n", kTerminal);
    ASSERT_FALSE(asked.failure) << *asked.failure;
    EXPECT_EQ(asked.symbol, "K");
    EXPECT_EQ(asked.notes, told(std::string(row_of(Question::count).waiting)) +
                               told(std::string(row_of(Question::metal).waiting)) +
                               told(std::string(row_of(Question::symbol).waiting)));
    EXPECT_EQ(ask_all("6 \ny\nK\n", kTerminal).notes, "");
    EXPECT_EQ(ask_all("\n\n6\n\ny\n\nK\n", kScript).notes, "");
}

}  // namespace
}  // namespace qbv

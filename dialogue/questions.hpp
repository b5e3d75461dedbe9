// The dialogue: its questions as a table of rows (what each shows, how a note names it, what it
// says while it waits, how its answer is read, and which answers are likely slips and which get
// notes), asked by one loop whose policy the caller gives: a script's, a terminal's, the page's.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/notes.hpp"
#include "dialogue/token_reader.hpp"
#include "failure/failure.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// The questions, in the order the run asks them.
enum class Question { count, metal, symbol };
constexpr std::size_t kQuestions = 3;

// An answer as read: the token typed, and for the count the number read from it.
struct Answer {
    std::string text;    // as typed (the count: the characters the number was read from)
    float count = 0.0F;  // the count as read, in single precision
    std::string tail;    // what follows the count's number in its token
};

struct Policy;

struct QuestionRow {
    std::string_view prompt;  // what the console shows before the answer
    // The page's field for it, and the field's label; no field where the page answers the
    // question itself (the metal question, by whether the metal field is empty).
    std::string_view field;
    std::string_view label;
    std::string_view name;     // how a note names it: "the <name> is asked again"
    std::string_view waiting;  // the note on an empty line while it waits
    // Reads the answer; throws RefusedAnswer for one refused, NoAnswer when there is none.
    Answer (*read)(TokenReader& reader);
    // The note on an answer likely not meant, or none; and the notes on an answer taken; each
    // in the words of the policy's face.
    std::optional<std::string> (*slip)(const Answer& answer, const Policy& policy);
    std::vector<std::string> (*notes)(const Answer& answer, const Policy& policy);
};

const QuestionRow& row_of(Question question);

// How the answers are met, as the caller knows where they come from.
struct Policy {
    // A refused answer is told and its question asked again, the rest of its line dropped (at a
    // terminal); otherwise the refusal ends the dialogue (a script waits for the run to end).
    bool refusal_asked_again;
    // A likely slip is told and its question asked again, once, the next answer taken as typed;
    // otherwise it is taken at once, with its notes.
    bool slip_asked_again;
    // An empty line is told, once for each question, that the question waits.
    bool waiting_told;
    // The end of the input after a slip or an empty line leaves the question waiting (the page,
    // whose fields are answered again when Build is pressed again) instead of ending the run.
    bool end_waits;
    // The input may start with a byte-order mark (a file an editor saved).
    bool byte_order_mark;
    // The console text is shown on a terminal, where a note starts a line of its own.
    bool console_on_terminal;
    // Where text glued to the count goes.
    Tail tail_goes;
    // What a slip's note ends with, where its question is asked again in another way than by
    // asking it again on the console: none for "; the <name> is asked again".
    std::string_view slip_again = {};
    // How the files of the face take the metal's symbol, as the notes name them.
    MetalFiles metal_files = {};
    // The console goes where the person typing does not see it (a file), but the notes reach the
    // terminal: each prompt is shown there too, and there alone when it is shown again after a
    // waiting note.
    bool prompts_on_notes = false;
    // The end of the input is the person's own (Ctrl-D, or Ctrl-Z then Enter, at a terminal): it
    // ends the dialogue saying at which question (InputEnded), not as a refusal of the answer.
    bool end_told = false;
};

// The console's policy: answers typed at a terminal have each refusal and, once, each likely slip
// told and asked again, an empty line told that the question waits, and the end of the input told
// as the person's own; answers from a file or a pipe end the run at the first refusal. The
// prompts are shown on the notes too where only they reach the terminal.
constexpr Policy console_policy(bool typed, bool console_on_terminal,
                                bool prompts_on_notes = false) {
    Policy policy{typed, typed, typed, false, !typed, console_on_terminal, Tail::next_answer};
    policy.prompts_on_notes = prompts_on_notes;
    policy.end_told = typed;
    return policy;
}

// The dialogue ended waiting for an answer to question, under a policy whose end of input waits.
class AnswerAwaited : public std::exception {
public:
    explicit AnswerAwaited(Question asked) : question(asked) {}
    const char* what() const noexcept override { return "an answer is awaited"; }
    Question question;
};

// The input ended while question was asked, under a policy that tells the end of the input as
// the person's own. Its message names the question; a face adds what became of its files.
class InputEnded : public Failure {
public:
    explicit InputEnded(Question asked);
    Question question;
};

class Questions {
public:
    // Asks on console and reads every answer from reader; notes and the refusals of answers
    // asked again go to notes as "qbv: " lines.
    Questions(TokenReader& reader, TextSink& console, TextSink& notes, const Policy& policy);
    // The same, each question reading its own answers (the page's fields).
    Questions(TokenReader* const (&readers)[kQuestions], TextSink& console, TextSink& notes,
              const Policy& policy);

    // Asks the question and returns the answer accepted, after its notes. Throws what the
    // policy does not ask again, and the end of the input.
    Answer ask(Question question);

    float count() { return ask(Question::count).count; }
    bool wants_metal();
    std::string symbol() { return ask(Question::symbol).text; }

    // The next answer to question is taken as typed, even a likely slip: its slip was told.
    void take_as_typed(Question question) { slip_told_[static_cast<std::size_t>(question)] = true; }
    // The question whose slip was told last, if any.
    std::optional<Question> slipped() const { return slipped_; }

    // Ends the line of a prompt still open where the person typing sees it, which they have not
    // ended with Enter, so that a line written after it starts a line of its own.
    void end_prompt_line();

private:
    // At a terminal, tells an empty line read by reader that the question asked waits, and shows
    // the question again.
    void watch_empty_lines(TokenReader& reader);
    // Shows the question's prompt on the console, and on the notes where the policy says.
    void show(const QuestionRow& row, const TokenReader& reader);
    void tell(const std::string& message, const TokenReader& reader);
    // Where the person typing sees the prompts: the console on a terminal, the notes when the
    // prompts are shown there; none when no terminal shows them.
    TextSink* screen();
    // Whether a prompt on the screen still has its line open: shown since the user last pressed
    // Enter, or any when the answers are not typed there.
    bool prompt_open(const TokenReader& reader);

    TokenReader* readers_[kQuestions] = {};
    TextSink& console_;
    TextSink& notes_;
    Policy policy_;
    // Input lines begun when the last prompt was shown: once the user has begun another, the
    // terminal has moved to a new line with the Enter that ended it.
    std::size_t lines_at_prompt_ = 0;
    bool started_ = false;  // whether the first answer has been read
    Question asking_ = Question::count;
    bool waiting_told_[kQuestions] = {};
    bool slip_told_[kQuestions] = {};
    std::optional<Question> slipped_;
};

}  // namespace qbv

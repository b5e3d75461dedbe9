#include "dialogue/questions.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "dialogue/answers.hpp"
#include "failure/failure.hpp"

namespace qbv {

namespace {

std::vector<std::string> as_notes(const std::optional<std::string>& note) {
    return note ? std::vector<std::string>{*note} : std::vector<std::string>{};
}

// The questions, in the order of Question.
constexpr std::array<QuestionRow, kQuestions> kRows = {{
    {"Enter Number of oxygen:", "count", "Enter Number of oxygen:", "number of oxygens",
     "waiting for the number of oxygens, such as 6",
     [](TokenReader& reader) {
         CountAnswer read = read_count_answer(reader);
         return Answer{read.number, read.count, read.tail};
     },
     [](const Answer& a, const Policy& p) {
         return count_slip(a.count, a.text, a.tail, p.tail_goes);
     },
     [](const Answer& a, const Policy& p) {
         return count_notes(a.count, a.text, a.tail, p.tail_goes);
     }},
    {"Center Metal?\tYes/No:", "", "", "metal question",
     "waiting for the answer to the metal question: y for a metal, n for none",
     [](TokenReader& reader) {
         return Answer{read_answer(reader), 0.0F, {}};
     },
     [](const Answer& a, const Policy& /*p*/) { return answer_slip(a.text); },
     [](const Answer& a, const Policy& /*p*/) { return as_notes(answer_note(a.text)); }},
    {"Enter center Metal(Na,Ca,K etc...):", "symbol",
     "Center metal (Na, Ca, K etc.; empty for none):", "metal symbol",
     "waiting for the metal symbol, such as K",
     [](TokenReader& reader) {
         return Answer{read_symbol(reader), 0.0F, {}};
     },
     [](const Answer& a, const Policy& p) { return symbol_slip(a.text, p.metal_files); },
     [](const Answer& a, const Policy& p) { return as_notes(symbol_note(a.text, p.metal_files)); }},
}};

// Each prompt goes to the console as one text.
constexpr std::size_t kMaxPromptBytes = 64;
static_assert(kMaxPromptBytes <= TextSink::kMaxReserve, "the prompts fit the console's texts");

std::size_t index_of(Question question) {
    return static_cast<std::size_t>(question);
}

std::string asked_again(Question question) {
    return "; the " + std::string(row_of(question).name) + " is asked again";
}

}  // namespace

const QuestionRow& row_of(Question question) {
    return kRows[index_of(question)];
}

InputEnded::InputEnded(Question asked)
    : Failure("the input ended while the " + std::string(row_of(asked).name) + " was asked"),
      question(asked) {}

Questions::Questions(TokenReader& reader, TextSink& console, TextSink& notes, const Policy& policy)
    : console_(console), notes_(notes), policy_(policy) {
    std::fill(std::begin(readers_), std::end(readers_), &reader);
    watch_empty_lines(reader);
}

Questions::Questions(TokenReader* const (&readers)[kQuestions], TextSink& console, TextSink& notes,
                     const Policy& policy)
    : console_(console), notes_(notes), policy_(policy) {
    std::copy(std::begin(readers), std::end(readers), std::begin(readers_));
    for (TokenReader* reader : readers_) {
        watch_empty_lines(*reader);
    }
}

void Questions::watch_empty_lines(TokenReader& reader) {
    if (!policy_.waiting_told) {
        return;
    }
    reader.on_empty_line([this, &reader] {
        bool& told = waiting_told_[index_of(asking_)];
        if (!told) {
            told = true;
            const QuestionRow& row = row_of(asking_);
            tell(std::string(row.waiting), reader);
            // The question again, below the note, where the person typing sees it; a console
            // that is a file keeps the prompts it has always had.
            if (TextSink* shown = screen()) {
                shown->text(row.prompt);
                shown->flush();
                lines_at_prompt_ = reader.lines_started();
            }
        }
    });
}

void Questions::show(const QuestionRow& row, const TokenReader& reader) {
    console_.text(row.prompt);
    console_.flush();
    if (policy_.prompts_on_notes) {
        notes_.text(row.prompt);
        notes_.flush();
    }
    lines_at_prompt_ = reader.lines_started();
}

TextSink* Questions::screen() {
    if (policy_.prompts_on_notes) {
        return &notes_;
    }
    return policy_.console_on_terminal ? &console_ : nullptr;
}

bool Questions::prompt_open(const TokenReader& reader) {
    const TextSink* shown = screen();
    return shown != nullptr && shown->line_open() &&
           (!policy_.refusal_asked_again || reader.lines_started() == lines_at_prompt_);
}

void Questions::end_prompt_line() {
    if (prompt_open(*readers_[index_of(asking_)])) {
        TextSink& shown = *screen();
        shown.text("\n");
        shown.flush();
    }
}

Answer Questions::ask(Question question) {
    const QuestionRow& row = row_of(question);
    TokenReader& reader = *readers_[index_of(question)];
    bool& slip_told = slip_told_[index_of(question)];
    asking_ = question;
    for (;;) {
        show(row, reader);
        try {
            // A byte-order mark starts a file that an editor saved; what a person types at a
            // terminal has none, and reading ahead for one would hold up an Enter typed alone.
            if (!started_) {
                started_ = true;
                if (policy_.byte_order_mark) {
                    reader.skip_byte_order_mark();
                }
            }
            Answer answer = row.read(reader);
            // The person typing sees what a likely slip would build before it is built, and
            // may type it again; the second answer stands, whatever it is.
            if (policy_.slip_asked_again && !slip_told) {
                if (const std::optional<std::string> note = row.slip(answer, policy_)) {
                    slip_told = true;
                    slipped_ = question;
                    tell(*note + (policy_.slip_again.empty() ? asked_again(question)
                                                             : std::string(policy_.slip_again)),
                         reader);
                    reader.skip_line();
                    continue;
                }
            }
            for (const std::string& note : row.notes(answer, policy_)) {
                tell(note, reader);
            }
            return answer;
        } catch (const RefusedAnswer& refusal) {
            // Elsewhere, a script is waiting for the run to end: it ends at the first refusal.
            if (!policy_.refusal_asked_again) {
                throw;
            }
            tell(refusal.what() + asked_again(question), reader);
            reader.skip_line();
        } catch (const NoAnswer& none) {
            if (policy_.end_waits && (slip_told || waiting_told_[index_of(question)])) {
                throw AnswerAwaited(question);
            }
            // At a terminal the end of the input is the person's own: Ctrl-D typed on purpose.
            if (policy_.end_told && none.at_end) {
                throw InputEnded(question);
            }
            throw;
        }
    }
}

bool Questions::wants_metal() {
    return asks_for_metal(ask(Question::metal).text);
}

void Questions::tell(const std::string& message, const TokenReader& reader) {
    // On a terminal the line starts a line of its own when a prompt is still open on the screen.
    if (prompt_open(reader)) {
        screen()->text("\n");
    }
    // The console shows everything up to here before the line appears beside it.
    console_.flush();
    notes_.text("qbv: ");
    for (std::size_t at = 0; at < message.size(); at += TextSink::kMaxReserve) {
        notes_.text(std::string_view(message).substr(at, TextSink::kMaxReserve));
    }
    notes_.text("\n");
    notes_.flush();
}

}  // namespace qbv

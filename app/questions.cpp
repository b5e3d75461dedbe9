#include "app/questions.hpp"

#include "app/notes.hpp"
#include "failure/failure.hpp"

namespace qbv {

// Each prompt goes to the console as one text.
static_assert(kCountPrompt.size() <= TextSink::kMaxReserve &&
                  kMetalPrompt.size() <= TextSink::kMaxReserve &&
                  kSymbolPrompt.size() <= TextSink::kMaxReserve,
              "the prompts fit the console's texts");

Questions::Questions(std::FILE* in, TextSink& console, std::FILE* notes, Terminals terminals)
    : reader_(in), console_(console), notes_(notes), terminals_(terminals) {
    if (terminals_.input) {
        reader_.on_empty_line([this] { tell_waiting(); });
    }
}

template <typename Read, typename Slip>
auto Questions::ask(Question question, std::string_view prompt, Read read, Slip slip) {
    asking_ = question;
    bool slip_told = false;
    for (;;) {
        console_.text(prompt);
        console_.flush();
        lines_at_prompt_ = reader_.lines_started();
        try {
            auto answer = read();
            // The person typing sees what a likely slip would build before it is built, and
            // may type it again; the second answer stands, whatever it is.
            if (terminals_.input && !slip_told) {
                if (const std::optional<std::string> note = slip(answer)) {
                    slip_told = true;
                    tell(*note);
                    reader_.skip_line();
                    continue;
                }
            }
            return answer;
        } catch (const RefusedAnswer& refusal) {
            // Elsewhere, a script is waiting for the run to end: it ends at the first refusal.
            if (!terminals_.input) {
                throw;
            }
            tell(refusal.what() + std::string("; the ") + std::string(question_name(question)) +
                 " is asked again");
            reader_.skip_line();
        }
    }
}

void Questions::tell_waiting() {
    bool& told = waiting_told_[static_cast<int>(asking_)];
    if (told) {
        return;
    }
    told = true;
    tell(waiting_note(asking_));
}

void Questions::tell(const std::string& message) {
    // On a terminal the line starts a line of its own when a prompt is still open on the screen:
    // one shown since the user last pressed Enter, or any when the answers are not typed there.
    const bool prompt_open =
        console_.line_open() && (!terminals_.input || reader_.lines_started() == lines_at_prompt_);
    if (terminals_.console && prompt_open) {
        console_.text("\n");
    }
    // The console shows everything up to here before the line appears beside it.
    console_.flush();
    write_message_line(notes_, message.c_str());
    (void)std::fflush(notes_);
}

float Questions::count() {
    const CountAnswer answer = ask(
        Question::count, kCountPrompt,
        [this] {
            // A byte-order mark starts a file that an editor saved; what a person types at a
            // terminal has none, and reading ahead for one would hold up an Enter typed alone.
            if (!started_) {
                started_ = true;
                if (!terminals_.input) {
                    reader_.skip_byte_order_mark();
                }
            }
            return read_count_answer(reader_);
        },
        [](const CountAnswer& typed) { return count_slip(typed.count, typed.number, typed.tail); });
    for (const std::string& note : count_notes(answer.count, answer.number, answer.tail)) {
        tell(note);
    }
    return answer.count;
}

bool Questions::wants_metal() {
    const std::string answer = ask(
        Question::metal, kMetalPrompt, [this] { return read_answer(reader_); },
        [](const std::string& typed) { return answer_slip(typed); });
    if (const auto note = answer_note(answer)) {
        tell(*note);
    }
    return asks_for_metal(answer);
}

std::string Questions::symbol() {
    std::string symbol = ask(
        Question::symbol, kSymbolPrompt, [this] { return read_symbol(reader_); },
        [](const std::string& typed) { return symbol_slip(typed); });
    if (const auto note = symbol_note(symbol)) {
        tell(*note);
    }
    return symbol;
}

}  // namespace qbv

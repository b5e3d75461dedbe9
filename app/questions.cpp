#include "app/questions.hpp"

#include "app/notes.hpp"
#include "platform/platform.hpp"

namespace qbv {

Questions::Questions(std::FILE* in, TextSink& console, std::FILE* notes)
    : Questions(in, console, notes,
                {platform::is_terminal(in), platform::is_terminal(console.stream())}) {}

Questions::Questions(std::FILE* in, TextSink& console, std::FILE* notes, Terminals terminals)
    : reader_(in), console_(console), notes_(notes), terminals_(terminals) {}

template <typename Read>
auto Questions::ask(std::string_view prompt, Read read) {
    for (;;) {
        console_.text(prompt);
        console_.flush();
        lines_at_prompt_ = reader_.lines_started();
        try {
            return read();
        } catch (const RefusedAnswer& refusal) {
            // Elsewhere, a script is waiting for the run to end: it ends at the first refusal.
            if (!terminals_.input || !terminals_.console) {
                throw;
            }
            tell(refusal.what());
            reader_.skip_line();
        }
    }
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
    (void)std::fprintf(notes_, "qbv: %s\n", message.c_str());
    (void)std::fflush(notes_);
}

float Questions::count() {
    const CountAnswer answer = ask(kCountPrompt, [this] {
        if (!started_) {
            started_ = true;
            reader_.skip_byte_order_mark();
        }
        return read_count_answer(reader_);
    });
    for (const std::string& note : count_notes(answer.count, answer.number, answer.tail)) {
        tell(note);
    }
    return answer.count;
}

bool Questions::wants_metal() {
    const std::string answer = ask(kMetalPrompt, [this] { return read_answer(reader_); });
    if (const auto note = answer_note(answer)) {
        tell(*note);
    }
    return asks_for_metal(answer);
}

std::string Questions::symbol() {
    std::string symbol = ask(kSymbolPrompt, [this] { return read_symbol(reader_); });
    if (const auto note = symbol_note(symbol)) {
        tell(*note);
    }
    return symbol;
}

}  // namespace qbv

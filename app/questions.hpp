// The questions on the console: each prompt, the answer read after it, the notes on an answer
// that is likely not what was meant, and at a terminal a question asked again after a refusal or,
// once, after a likely slip.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "app/dialogue.hpp"
#include "app/notes.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// Where the user sits: answers typed at a terminal can be typed again.
struct Terminals {
    bool input;    // standard input is read from a terminal (the Windows console)
    bool console;  // the console text goes to one
};

class Questions {
public:
    // Asks on console and reads the answers from in; notes and the refusals of answers asked
    // again go to notes as "qbv: " lines. terminals says which of in and console is a terminal.
    Questions(std::FILE* in, TextSink& console, std::FILE* notes, Terminals terminals);

    // Each asks its question and returns the answer accepted. When the answers are typed at a
    // terminal, a refused answer is told and asked for again, the rest of its line dropped, and
    // so, once, is a likely slip, the answer to the second asking then taken as typed; an empty
    // line is told, once, that the question waits. Elsewhere a refusal throws, as does the end
    // of the input at any time.
    float count();
    bool wants_metal();
    std::string symbol();

private:
    template <typename Read, typename Slip>
    auto ask(Question question, std::string_view prompt, Read read, Slip slip);
    void tell(const std::string& message);
    void tell_waiting();

    TokenReader reader_;
    TextSink& console_;
    std::FILE* notes_;
    Terminals terminals_;
    // Input lines begun when the last prompt was shown: once the user has begun another, the
    // terminal has moved to a new line with the Enter that ended it.
    std::size_t lines_at_prompt_ = 0;
    bool started_ = false;  // whether the first answer has been read
    Question asking_ = Question::count;
    bool waiting_told_[3] = {};  // for each question, whether an empty line was told it waits
};

}  // namespace qbv

// The questions on the console: each prompt, the answer read after it, the notes on an answer
// that is likely not what was meant, and at a terminal a question asked again after a refusal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "app/dialogue.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// Where the user sits: a terminal on each side lets a refused answer be typed again.
struct Terminals {
    bool input;    // standard input is read from a terminal (the Windows console)
    bool console;  // the console text goes to one
};

class Questions {
public:
    // Asks on console and reads the answers from in; notes and the refusals of answers asked
    // again go to notes as "qbv: " lines. Whether each side is a terminal is asked of the system.
    Questions(std::FILE* in, TextSink& console, std::FILE* notes);
    Questions(std::FILE* in, TextSink& console, std::FILE* notes, Terminals terminals);

    // Each asks its question and returns the answer accepted. When input and console are both
    // a terminal, a refused answer is told and asked for again, the rest of its line dropped;
    // otherwise it throws, as does the end of the input at any time.
    float count();
    bool wants_metal();
    std::string symbol();

private:
    template <typename Read>
    auto ask(std::string_view prompt, Read read);
    void tell(const std::string& message);

    TokenReader reader_;
    TextSink& console_;
    std::FILE* notes_;
    Terminals terminals_;
    // Input lines begun when the last prompt was shown: once the user has begun another, the
    // terminal has moved to a new line with the Enter that ended it.
    std::size_t lines_at_prompt_ = 0;
    bool started_ = false;  // whether the first answer has been read
};

}  // namespace qbv

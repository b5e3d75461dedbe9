// The answers of the dialogue: the rules that accept or refuse the count, the answer to the metal
// question and the symbol, each read as a token.
#pragma once

#include <string>
#include <string_view>

#include "dialogue/token_reader.hpp"
#include "failure/failure.hpp"

namespace qbv {

// An answer that was typed and refused, as against input that ends or cannot be read: at a
// terminal the question is asked again.
class RefusedAnswer : public Failure {
public:
    using Failure::Failure;
};

// No answer where one was awaited: the input ended, or held nothing but white space.
class NoAnswer : public Failure {
public:
    NoAnswer(const std::string& message, Read found)
        : Failure(message), at_end(found == Read::end) {}
    bool at_end;  // the input ended, as against going on with white space alone
};

// Whether the oxygen count, as read, is one the model is built for: finite, above 1, at most
// kMaxOxygens. A count of 1 gives an infinite ring; below it the loop never runs.
bool count_in_range(float count);

// A count as typed: the number the "%f" conversion read, and the rest of its token.
struct CountAnswer {
    float count;
    std::string number;  // the characters the conversion took
    std::string tail;    // what follows them in the token: the next answer
};

// The count as the "%f" conversion reads it into a single-precision real; whatever of its token
// is not part of the number is left for the next answer. Throws RefusedAnswer for a refused
// count, NoAnswer when there is none.
CountAnswer read_count_answer(TokenReader& reader);

// The same of a token already read, its tail left in the answer. Throws RefusedAnswer.
CountAnswer count_of_token(const Token& token);

// The answer to the metal question, its first bytes. Throws RefusedAnswer for a refused answer,
// NoAnswer when there is none.
std::string read_answer(TokenReader& reader);

// Whether an answer to the metal question asks for a metal: only a lower-case y does.
bool asks_for_metal(std::string_view answer);

// The metal's symbol, 1 to kMaxSymbolChars printable ASCII characters, as typed. Throws
// RefusedAnswer for a refused symbol, NoAnswer when there is none.
std::string read_symbol(TokenReader& reader);

}  // namespace qbv

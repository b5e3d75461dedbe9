// Notes on answers that are accepted but likely not what a chemist meant: what was read and what
// it builds, in the user's terms. Each is one line after "qbv: " on standard error; the model
// and the console are the same as without it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qbv {

// Whether symbol is the symbol of one of the 118 elements, with the case IUPAC writes it in.
bool is_element_symbol(std::string_view symbol);

// The notes on a count read as number (the characters the "%f" conversion took) from its token,
// whose remaining characters, tail, become the answer to the metal question: that tail, and a
// count that is no whole number (whole oxygens only, and a ring that does not close).
std::vector<std::string> count_notes(float count, std::string_view number, std::string_view tail);

// The note on the answer to the metal question, when it means no metal by its case or by starting
// with neither y nor n: none for an answer that starts with y, n or N.
std::optional<std::string> answer_note(std::string_view answer);

// The note on a metal symbol that is no element symbol as IUPAC writes it: it is written as typed
// all the same. Suggests the element when only the case is off or a charge is added.
std::optional<std::string> symbol_note(std::string_view symbol);

}  // namespace qbv

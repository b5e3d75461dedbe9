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

// For a symbol written as an element's with a charge after it ("K+", "Ca2+", "Fe3", "Cl-"): which
// element, and where the charge goes instead; none for any other symbol.
std::optional<std::string> charge_note(std::string_view symbol);

// The questions a terminal asks again, named as a note names them.
enum class Question { count, metal, symbol };
std::string_view question_name(Question question);

// The note on an empty line typed at a terminal: the question still waits for its answer.
std::string waiting_note(Question question);

// At a terminal, the note on an answer that is likely a slip, in place of the answer's own notes:
// what it would build and what to type instead; the question is then asked again, once. None
// for an answer taken as it stands.
std::optional<std::string> count_slip(float count, std::string_view number, std::string_view tail);
std::optional<std::string> answer_slip(std::string_view answer);
std::optional<std::string> symbol_slip(std::string_view symbol);

// The note on a crown ether's name typed for the count ("18-crown-6", "18c6", "benzo-18-crown-6"):
// the count that builds it, or that qbv builds only rings of -O-CH2-CH2- units. None for a token
// that is no such name.
std::optional<std::string> crown_name_note(std::string_view token);

// The note on command-line arguments, which qbv ignores: which ones, and where its manual is.
// None for no arguments.
std::optional<std::string> arguments_note(const std::vector<std::string>& arguments,
                                          std::string_view manual);

}  // namespace qbv

// Notes on answers that are accepted but likely not what a chemist meant: what was read and what
// it builds, in the user's terms; and at a terminal, the slips: what an answer likely not meant
// would build and what to type instead. Each is one line after "qbv: " on standard error; the
// model and the console are the same as without it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qbv {

// What becomes of text glued to the count: at the console it is the next answer, the one to the
// metal question; where the metal is asked in a field of its own, it is dropped.
enum class Tail { next_answer, dropped };

// How the files a face writes take the metal's symbol, as its notes name them. The console writes
// one file, which takes the symbol as typed: its notes call it "the file". The page also offers
// files with bonds, which write the ion the symbol stands for: its element, with the charge the
// symbol spells or else the element's most common cation's.
struct MetalFiles {
    std::string_view as_typed = {};  // the files that take the symbol as typed; none: "the file"
    // The files that write the ion instead, if any, named together as a plural ("the MOL, SD and
    // PDB files write").
    std::string_view as_element = {};
};

// The notes on a count read as number (the characters the "%f" conversion took) from its token,
// whose remaining characters, tail, go where tail_goes says: that tail, an exponent with no
// digits, and a count that is no whole number (whole oxygens only, and a ring that does not
// close).
std::vector<std::string> count_notes(float count, std::string_view number, std::string_view tail,
                                     Tail tail_goes = Tail::next_answer);

// The note on the answer to the metal question, when it means no metal by its case or by starting
// with neither y nor n: none for an answer that starts with y, n or N.
std::optional<std::string> answer_note(std::string_view answer);

// The note on a metal symbol that is no element symbol as IUPAC writes it: it is written as typed
// all the same, into the files that take it so. Suggests the element when only the case is off or
// a charge is added.
std::optional<std::string> symbol_note(std::string_view symbol, const MetalFiles& files = {});

// For a symbol written as an element's with a charge after it ("K+", "Ca2+", "Fe3", "Cl-"): which
// element, and where the charge goes instead; none for any other symbol.
std::optional<std::string> charge_note(std::string_view symbol, const MetalFiles& files = {});

// The note on an answer that is likely a slip, in place of the answer's own notes: what it would
// build and what to type instead. None for an answer taken as it stands.
std::optional<std::string> count_slip(float count, std::string_view number, std::string_view tail,
                                      Tail tail_goes = Tail::next_answer);
std::optional<std::string> answer_slip(std::string_view answer);
// Every symbol that is no element's as IUPAC writes it is a slip: one in another case ("na") or
// with a charge glued to it ("K+") names its element and what to type for it.
std::optional<std::string> symbol_slip(std::string_view symbol, const MetalFiles& files = {});

// The note on a crown ether's name typed for the count ("18-crown-6", "18c6", "benzo-18-crown-6"):
// the count that builds it, or that qbv builds only rings of -O-CH2-CH2- units. None for a token
// that is no such name.
std::optional<std::string> crown_name_note(std::string_view token);

}  // namespace qbv

// The elements as chemists write them: the 118 symbols of the periodic table, and what a symbol
// typed for the metal spells: its element, whether its case is IUPAC's, and the charge glued to
// it. The notes, the closing line and every writer read a symbol by this one rule.
#pragma once

#include <optional>
#include <string_view>

namespace qbv {

// Whether symbol is the symbol of one of the 118 elements, with the case IUPAC writes it in.
bool is_element_symbol(std::string_view symbol);

// How a symbol typed for the metal is written, as against the element symbols.
enum class Spelling {
    element,     // an element's symbol as IUPAC writes it: "K"
    case_off,    // an element's letters in another case: "na", "NA"
    charged,     // an element's letters, in any case, with digits or signs after them: "K+", "Ca2"
    no_element,  // anything else: "Xx", "123", "Uue"
};

struct SymbolReading {
    Spelling spelling;
    std::string_view element;  // the element named, as IUPAC writes it; empty for no_element
    std::string_view charge;   // what follows the element's letters, for charged
    // The ion's charge it spells: "+" 1, "2+" 2, "++" 2, "-" -1, and digits alone ("Ca2") a
    // cation of that charge; none where the digits and signs spell no charge ("+-", "0+"), and
    // 0 for a symbol with nothing after its letters.
    std::optional<int> charge_number;
};

SymbolReading read_symbol_spelling(std::string_view symbol);

// A negative charge: a crown ether's oxygens hold a cation, never an anion.
bool is_negative(std::string_view charge);

}  // namespace qbv

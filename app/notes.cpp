#include "app/notes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/dialogue.hpp"
#include "geometry/constants.hpp"
#include "geometry/ring.hpp"

namespace qbv {

namespace {

// The symbols of the elements in order of atomic number, 1 (H) to 118 (Og), as IUPAC writes
// them: an upper-case letter, then any lower-case ones.
constexpr std::array<std::string_view, 118> kElements = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
    "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re",
    "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db",
    "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The element whose symbol is letters in any case, or none.
std::optional<std::string_view> element_in_any_case(std::string_view letters) {
    const auto element =
        std::find_if(kElements.begin(), kElements.end(), [letters](std::string_view symbol) {
            return symbol.size() == letters.size() &&
                   std::equal(symbol.begin(), symbol.end(), letters.begin(),
                              [](char a, char b) { return lower(a) == lower(b); });
        });
    if (element == kElements.end()) {
        return std::nullopt;
    }
    return *element;
}

// Whether text is a charge as chemists append it to a symbol: digits and at least one sign
// ("+", "2+", "+2", "-").
bool is_charge(std::string_view text) {
    const bool signed_text = text.find_first_of("+-") != std::string_view::npos;
    return signed_text && text.find_first_not_of("0123456789+-") == std::string_view::npos;
}

// Room for a distance of up to the radius of the ring of a count just above 1. [bytes]
constexpr std::size_t kDistanceChars = 64;

// A distance in ångström with two decimals, as a note shows it.
std::string two_decimals(double value) {
    char text[kDistanceChars];
    const int size = std::snprintf(text, sizeof text, "%.2f", value);
    return {text, static_cast<std::size_t>(std::max(size, 0))};
}

}  // namespace

bool is_element_symbol(std::string_view symbol) {
    return std::find(kElements.begin(), kElements.end(), symbol) != kElements.end();
}

std::vector<std::string> count_notes(float count, std::string_view number, std::string_view tail) {
    std::vector<std::string> notes;
    const std::string shown(number);
    if (!tail.empty()) {
        notes.push_back("the count " + shown + " is read from " +
                        quoted_token(std::string(number) + std::string(tail)) + ", and the rest, " +
                        quoted_token(tail) + ", is the answer to the metal question");
    }
    const double c = count;
    const double whole = std::floor(c);
    if (whole != c) {
        // The oxygens stand on the polygon of the fractional step, and the closing bridge runs
        // from the angle of the count itself, where no oxygen is, back to the first oxygen.
        std::string built =
            "one oxygen, " + two_decimals(Ring(c, OO_DIST).radius) + " angstrom from the centre";
        if (whole >= 2.0) {
            built = std::to_string(static_cast<long>(whole)) + " oxygens, spaced as in a ring of " +
                    shown;
        }
        notes.push_back("the count " + shown + " is not a whole number: it builds " + built +
                        ", and the ring stays open");
    }
    return notes;
}

std::optional<std::string> answer_note(std::string_view answer) {
    if (answer.empty() || answer[0] == 'y' || answer[0] == 'n' || answer[0] == 'N') {
        return std::nullopt;
    }
    const std::string shown = quoted_token(answer);
    if (answer[0] == 'Y') {
        return "the answer " + shown +
               " means no metal: only an answer that starts with a lower-case y asks for one";
    }
    return "the answer " + shown +
           " is taken as no metal: an answer that starts with y asks for one, n for none";
}

std::optional<std::string> symbol_note(std::string_view symbol) {
    if (is_element_symbol(symbol)) {
        return std::nullopt;
    }
    const std::string written = "the metal symbol " + quoted_token(symbol) +
                                " is written as typed, and chemistry programs may not know it: ";
    std::size_t letters = 0;
    while (letters < symbol.size() && is_letter(symbol[letters])) {
        ++letters;
    }
    const std::optional<std::string_view> element = element_in_any_case(symbol.substr(0, letters));
    if (element && letters == symbol.size()) {
        return written + "the element is written '" + std::string(*element) + "'";
    }
    if (element && is_charge(symbol.substr(letters))) {
        return written + "the element is '" + std::string(*element) +
               "', and a charge is given to the chemistry program, not in the file";
    }
    return written + "it is the symbol of no element";
}

}  // namespace qbv

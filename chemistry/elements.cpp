#include "chemistry/elements.hpp"

#include <algorithm>
#include <array>
#include <numeric>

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

bool is_digit(char c) {
    return c >= '0' && c <= '9';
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

// Whether text is a charge as chemists append it to a symbol: digits, signs or both ("+", "2+",
// "++", "2", "-").
bool is_charge(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789+-") == std::string_view::npos;
}

// The charge that digits and signs spell: a magnitude then one sign ("2+"), signs alone, one per
// charge ("++"), or a magnitude alone, a cation's ("2"); none for any other mix.
std::optional<int> charge_number(std::string_view charge) {
    const std::size_t digits = static_cast<std::size_t>(
        std::find_if_not(charge.begin(), charge.end(), is_digit) - charge.begin());
    const std::string_view magnitude = charge.substr(0, digits);
    const std::string_view signs = charge.substr(digits);
    // No ion's charge is written with more digits than this, and none starts with a zero.
    constexpr std::size_t kMaxChargeDigits = 2;
    if (magnitude.size() > kMaxChargeDigits || (!magnitude.empty() && magnitude[0] == '0')) {
        return std::nullopt;
    }
    const int size =
        std::accumulate(magnitude.begin(), magnitude.end(), 0,
                        [](int value, char digit) { return value * 10 + (digit - '0'); });
    if (signs.empty()) {
        return size;
    }
    if (signs.find_first_not_of(signs[0]) != std::string_view::npos ||
        (!magnitude.empty() && signs.size() > 1)) {
        return std::nullopt;
    }
    const int value = magnitude.empty() ? static_cast<int>(signs.size()) : size;
    return signs[0] == '+' ? value : -value;
}

}  // namespace

bool is_element_symbol(std::string_view symbol) {
    return std::find(kElements.begin(), kElements.end(), symbol) != kElements.end();
}

SymbolReading read_symbol_spelling(std::string_view symbol) {
    if (is_element_symbol(symbol)) {
        return {Spelling::element, symbol, {}, 0};
    }
    std::size_t letters = 0;
    while (letters < symbol.size() && is_letter(symbol[letters])) {
        ++letters;
    }
    const std::optional<std::string_view> element = element_in_any_case(symbol.substr(0, letters));
    if (element && letters == symbol.size()) {
        return {Spelling::case_off, *element, {}, 0};
    }
    const std::string_view charge = symbol.substr(letters);
    if (element && is_charge(charge)) {
        return {Spelling::charged, *element, charge, charge_number(charge)};
    }
    return {Spelling::no_element, {}, {}, std::nullopt};
}

bool is_negative(std::string_view charge) {
    return charge.find('-') != std::string_view::npos && charge.find('+') == std::string_view::npos;
}

}  // namespace qbv

// The element rule: the 118 symbols, and what a typed symbol spells; and that every place that
// reads a symbol reads it the same: the note, the closing line and the MOL file.
#include "chemistry/elements.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "dialogue/notes.hpp"
#include "geometry/crown.hpp"
#include "output/byte_sink.hpp"
#include "output/mol_file.hpp"
#include "run/run.hpp"

namespace qbv {
namespace {

// Every symbol of the periodic table has one or two letters, the first upper-case: of all such
// spellings exactly 118 are elements, and no other casing of them is.
TEST(ElementSymbols, AreThe118OfThePeriodicTableAsIupacWritesThem) {
    int elements = 0;
    for (char first = 'A'; first <= 'Z'; ++first) {
        elements += is_element_symbol(std::string(1, first)) ? 1 : 0;
        for (char second = 'a'; second <= 'z'; ++second) {
            elements += is_element_symbol(std::string{first, second}) ? 1 : 0;
            EXPECT_FALSE(is_element_symbol(std::string{first, static_cast<char>(second - 32)}));
        }
    }
    EXPECT_EQ(elements, 118);
    // The first, the alkali metals of the crown ethers' chemistry, and the last four named (2016).
    for (const char* symbol : {"H", "Li", "Na", "K", "Rb", "Cs", "Fr", "Nh", "Mc", "Ts", "Og"}) {
        EXPECT_TRUE(is_element_symbol(symbol)) << symbol;
    }
    // Provisional names, isotopes and the like are no element symbols.
    for (const char* symbol : {"Uue", "D", "T", "Xx", "", "na", "K+", "Ca2"}) {
        EXPECT_FALSE(is_element_symbol(symbol)) << symbol;
    }
}

// What each spelling of a metal names: its element as IUPAC writes it, and the charge it spells.
TEST(SymbolSpelling, NamesTheElementAndTheChargeItSpells) {
    struct Case {
        const char* symbol;
        Spelling spelling;
        const char* element;
        std::optional<int> charge;
    };
    const Case cases[] = {
        {"K", Spelling::element, "K", 0},
        {"na", Spelling::case_off, "Na", 0},
        {"NA", Spelling::case_off, "Na", 0},
        {"K+", Spelling::charged, "K", 1},
        {"K2+", Spelling::charged, "K", 2},
        {"K++", Spelling::charged, "K", 2},
        {"Ca2", Spelling::charged, "Ca", 2},
        {"Fe3", Spelling::charged, "Fe", 3},
        {"Cl-", Spelling::charged, "Cl", -1},
        {"O2-", Spelling::charged, "O", -2},
        {"Ca2+", Spelling::charged, "Ca", 2},
        {"Mg++", Spelling::charged, "Mg", 2},
        {"k+", Spelling::charged, "K", 1},
        {"K0+", Spelling::charged, "K", std::nullopt},
        {"K+-", Spelling::charged, "K", std::nullopt},
        {"K2++", Spelling::charged, "K", std::nullopt},
        // More digits than any ion's charge is written with, as a refused symbol may have.
        {"Y99+", Spelling::charged, "Y", 99},
        {"Y100", Spelling::charged, "Y", std::nullopt},
        {"Y1111111111111111111111111111111111111111", Spelling::charged, "Y", std::nullopt},
        {"Xx", Spelling::no_element, "", std::nullopt},
        {"123", Spelling::no_element, "", std::nullopt},
        {"Uue", Spelling::no_element, "", std::nullopt},
        {"2+", Spelling::no_element, "", std::nullopt},
        {"+", Spelling::no_element, "", std::nullopt},
        {"K+x", Spelling::no_element, "", std::nullopt},
    };
    for (const Case& c : cases) {
        const SymbolReading reading = read_symbol_spelling(c.symbol);
        EXPECT_EQ(reading.spelling, c.spelling) << c.symbol;
        EXPECT_EQ(reading.element, c.element) << c.symbol;
        EXPECT_EQ(reading.charge_number, c.charge) << c.symbol;
    }
}

// The metal's atom line of a MOL file, read by the format's columns: its element, and the charge
// of the file's "M  CHG" line (0 without one).
struct MolMetal {
    std::string element;
    int charge = 0;
    std::string comment;
};
MolMetal metal_of_mol(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    MolMetal metal;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 3) {
            metal.comment = line;
        }
        if (number == 5) {
            metal.element = line.substr(31, 3);
            metal.element.erase(metal.element.find_last_not_of(' ') + 1);
        }
        if (line.rfind("M  CHG  1   1 ", 0) == 0) {
            metal.charge = std::stoi(line.substr(14));
        }
    }
    return metal;
}

// One rule, read the same by every place that reads a symbol: for each spelling of the metal, the
// element its note names, the formula of the closing line (the symbol as 001.xyz has it), and
// the MOL file's atom and charge: the ion the symbol stands for, the charge it spells or else the
// element's most common cation's, neutral for an element the table of radii has no cation of.
TEST(ElementRule, TheNoteTheClosingLineAndTheMolFileAgree) {
    struct Case {
        const char* symbol;
        std::optional<std::string> note;  // the note's words after "chemistry programs ...: "
        const char* formula;
        const char* mol_element;
        int mol_charge;
    };
    const std::string charge = "', and a charge is given to the chemistry program, not in the file";
    const Case cases[] = {
        {"K", std::nullopt, "C12H24KO6", "K", 1},
        {"K+", "the element is 'K" + charge, "C12H24O6 + 'K+'", "K", 1},
        {"K+-", "the element is 'K" + charge, "C12H24O6 + 'K+-'", "K", 1},
        {"K2+", "the element is 'K" + charge, "C12H24O6 + 'K2+'", "K", 2},
        {"K++", "the element is 'K" + charge, "C12H24O6 + 'K++'", "K", 2},
        {"Ca2", "the element is 'Ca" + charge, "C12H24O6 + 'Ca2'", "Ca", 2},
        {"Fe3", "the element is 'Fe" + charge, "C12H24O6 + 'Fe3'", "Fe", 3},
        {"na", "the element is written 'Na'", "C12H24O6 + 'na'", "Na", 1},
        {"NA", "the element is written 'Na'", "C12H24O6 + 'NA'", "Na", 1},
        {"Cl-", "the element is 'Cl" + charge + ", and a crown ether holds a cation",
         "C12H24O6 + 'Cl-'", "Cl", -1},
        {"Cl", std::nullopt, "C12H24ClO6", "Cl", 0},
        {"Xx", "it is the symbol of no element", "C12H24O6 + 'Xx'", "*", 0},
        {"123", "it is the symbol of no element", "C12H24O6 + '123'", "*", 0},
        {"Uue", "it is the symbol of no element", "C12H24O6 + 'Uue'", "*", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const std::optional<std::string> note = symbol_note(c.symbol);
        const std::string written = std::string("the metal symbol '") + c.symbol +
                                    "' is written as typed, and chemistry programs may not know "
                                    "it: ";
        EXPECT_EQ(note, c.note ? std::optional<std::string>(written + *c.note) : std::nullopt);
        const Crown crown{6.0F, c.symbol};
        const std::string line = closing_line("001.xyz", crown);
        EXPECT_EQ(line.substr(0, line.find(", 18-crown-6")),
                  std::string("wrote 001.xyz: 43 atoms, ") + c.formula);
        MemorySink sink;
        MolFile mol(sink, crown, "model.mol");
        walk(crown, mol);
        mol.finish();
        const MolMetal metal = metal_of_mol(sink.bytes());
        EXPECT_EQ(metal.element, c.mol_element);
        EXPECT_EQ(metal.charge, c.mol_charge);
        // A file that cannot write the metal as typed, its element with no charge, says so where
        // a reader looks.
        const bool as_typed = metal.element == c.symbol && metal.charge == 0;
        EXPECT_EQ(metal.comment.find(std::string("metal '") + c.symbol + "'") != std::string::npos,
                  !as_typed)
            << metal.comment;
    }
}

}  // namespace
}  // namespace qbv

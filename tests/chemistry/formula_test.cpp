#include "chemistry/formula.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "geometry/crown.hpp"
#include "run/run.hpp"

namespace qbv {
namespace {

// Counts every atom the walk of a crown gives, one by one, as a file of its records lists them.
struct Counter {
    AtomTally& tally;
    void metal(std::string_view symbol) { tally.add(symbol); }
    void oxygen(const Point3& /*position*/) { tally.add("O"); }
    void bridge(const CrownBridge& /*bridge*/) {
        for (const char* symbol : {"C", "C", "H", "H", "H", "H"}) {
            tally.add(symbol);
        }
    }
};

std::string closing_line_of(float count, const std::string& metal) {
    const Crown crown{count, metal};
    AtomTally tally;
    walk(crown, Counter{tally});
    const std::string line = closing_line("001.xyz", tally, crown);
    // The run counts the model's atoms from the crown itself, not one by one: the same line.
    EXPECT_EQ(closing_line("001.xyz", crown), line);
    return line;
}

struct ClosingCase {
    float count;
    std::string metal;
    std::string line;
};

// 18-crown-6 is C12H24O6; a metal's symbol takes its place in Hill order after H; one that is no
// element's is shown as written, after the formula of the ring.
TEST(ClosingLine, NamesTheFileItsAtomsAndTheMolecule) {
    const ClosingCase cases[] = {
        {6.0F, "K", "wrote 001.xyz: 43 atoms, C12H24KO6, 18-crown-6 around K; K+ fits the hole"},
        {6.0F, "Cs",
         "wrote 001.xyz: 43 atoms, C12H24CsO6, 18-crown-6 around Cs; Cs+ is too large for the "
         "hole"},
        {6.0F, "Ca",
         "wrote 001.xyz: 43 atoms, C12H24CaO6, 18-crown-6 around Ca; Ca2+ is too small for the "
         "hole"},
        {6.0F, "k",
         "wrote 001.xyz: 43 atoms, C12H24O6 + 'k', 18-crown-6 around 'k'; K+ fits the hole"},
        {6.0F, "K+",
         "wrote 001.xyz: 43 atoms, C12H24O6 + 'K+', 18-crown-6 around 'K+'; K+ fits the hole"},
        {6.0F, "Xx", "wrote 001.xyz: 43 atoms, C12H24O6 + 'Xx', 18-crown-6 around 'Xx'"},
        {6.0F, "", "wrote 001.xyz: 42 atoms, C12H24O6, 18-crown-6"},
        {5.0F, "Na",
         "wrote 001.xyz: 36 atoms, C10H20NaO5, 15-crown-5 around Na; Na+ fits the hole"},
        {4.0F, "Li", "wrote 001.xyz: 29 atoms, C8H16LiO4, 12-crown-4 around Li; Li+ fits the hole"},
        {2.0F, "", "wrote 001.xyz: 14 atoms, C4H8O2, 1,4-dioxane"},
        {3.0F, "", "wrote 001.xyz: 21 atoms, C6H12O3, 9-crown-3"},
        {4.5F, "", "wrote 001.xyz: 28 atoms, C8H16O4, an open chain of 4 oxygens"},
        {4.5F, "Li", "wrote 001.xyz: 29 atoms, C8H16LiO4, an open chain of 4 oxygens with Li"},
        {1.5F, "", "wrote 001.xyz: 7 atoms, C2H4O, an open chain of one oxygen"},
        {10.0F, "Ba",
         "wrote 001.xyz: 71 atoms, C20H40BaO10, 30-crown-10 around Ba; Ba2+ is too small for the "
         "hole"},
    };
    for (const ClosingCase& c : cases) {
        EXPECT_EQ(closing_line_of(c.count, c.metal), c.line) << c.count << " " << c.metal;
    }
}

// Without carbon, Hill order is alphabetical throughout, H included.
TEST(AtomTally, WritesTheFormulaInHillOrder) {
    AtomTally water;
    for (const char* symbol : {"O", "H", "H"}) {
        water.add(symbol);
    }
    EXPECT_EQ(water.formula(), "H2O");
    EXPECT_EQ(water.total(), 3U);
    AtomTally salt;
    salt.add("Na");
    salt.add("Cl");
    EXPECT_EQ(salt.formula(), "ClNa");
    AtomTally ethanol;
    for (const char* symbol : {"O", "H", "C", "H", "C", "H", "H", "H", "H"}) {
        ethanol.add(symbol);
    }
    EXPECT_EQ(ethanol.formula(), "C2H6O");
    EXPECT_EQ(AtomTally().formula(), "");
}

// Symbols that share their first bytes, bytes past ASCII, and texts longer than any element's are
// each counted apart.
TEST(AtomTally, CountsEachSymbolApart) {
    struct TallyCase {
        std::vector<std::string> symbols;
        std::string formula;
    };
    const TallyCase cases[] = {
        {{"C", "Ca", "C", "Cl", "Ca", "C"}, "C3Ca2Cl"},
        {{"N", "Na", "Nab", "N"}, "N2Na + 'Nab'"},
        {{"\xff"
          "A",
          "\xff"
          "B",
          "\xff"
          "A"},
         " + 2 '\\xffA' + '\\xffB'"},
        {{"Abcd", "Abce", "Abcd", "Abc`"}, " + 2 'Abcd' + 'Abce' + 'Abc`'"},
    };
    for (const TallyCase& c : cases) {
        AtomTally tally;
        for (const std::string& symbol : c.symbols) {
            tally.add(symbol);
        }
        EXPECT_EQ(tally.formula(), c.formula);
        EXPECT_EQ(tally.total(), c.symbols.size());
    }
}

// The files of a molecule are named after it, the ring and the metal, with only letters, digits,
// "+", "-", "_", "," and "." in the name: no file system refuses it, and none reads a folder, a
// drive or a wildcard into it.
TEST(ModelFileName, NamesTheRingAndTheMetalSafelyOnEverySystem) {
    struct NameCase {
        float count;
        const char* metal;
        const char* extension;
        const char* name;
    };
    const NameCase cases[] = {
        {6.0F, "K", ".xyz", "18-crown-6_K.xyz"},
        {6.0F, "K+", ".sdf", "18-crown-6_K+.sdf"},
        {6.0F, "Ca2", ".mol", "18-crown-6_Ca2.mol"},
        {6.0F, "", ".pdb", "18-crown-6.pdb"},
        {5.0F, "na", ".xyz", "15-crown-5_na.xyz"},
        {2.0F, "", ".mol", "1,4-dioxane.mol"},
        {4.5F, "Na", ".xyz", "open-chain-4.5_Na.xyz"},
        {6.25F, "", ".pdb", "open-chain-6.25.pdb"},
        {1000000.0F, "Cs", ".xyz", "3000000-crown-1000000_Cs.xyz"},
        {6.0F, "<:>", ".xyz", "18-crown-6____.xyz"},
        {6.0F, "/\\*", ".mol", "18-crown-6____.mol"},
        {6.0F, "K?", ".sdf", "18-crown-6_K_.sdf"},
        {6.0F, "..", ".pdb", "18-crown-6___.pdb"},
        {6.0F, "\"|~", ".xyz", "18-crown-6____.xyz"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(model_file_name(Crown{c.count, c.metal}, c.extension), c.name)
            << c.count << " " << c.metal;
    }
}

}  // namespace
}  // namespace qbv

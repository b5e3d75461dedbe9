// The MOL file of the page: the bonds the model is built from, read back from the file's own
// tables, and the metal as an unbonded ion with its charge.
#include "output/mol_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/crown.hpp"

namespace qbv {
namespace {

struct Atom {
    std::string element;
    double x, y, z;
};
struct Bond {
    int from, to;
};
struct Mol {
    std::vector<std::string> lines;
    std::string version;
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    std::vector<std::string> properties;  // "M  " lines of V2000, atom extras of V3000
};

// A reader of the two table forms, written from the format's column rules, not from the writer.
Mol read_mol(const std::string& text) {
    Mol mol;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        mol.lines.push_back(line);
    }
    const std::string& counts = mol.lines.at(3);
    mol.version = counts.substr(34, 5);
    if (mol.version == "V2000") {
        const std::size_t atoms = std::stoul(counts.substr(0, 3));
        const std::size_t bonds = std::stoul(counts.substr(3, 3));
        for (std::size_t i = 0; i < atoms; ++i) {
            const std::string& a = mol.lines.at(4 + i);
            std::string element = a.substr(31, 3);
            element.erase(element.find_last_not_of(' ') + 1);
            mol.atoms.push_back({element, std::stod(a.substr(0, 10)), std::stod(a.substr(10, 10)),
                                 std::stod(a.substr(20, 10))});
            mol.properties.push_back("valence " + a.substr(48, 3));
        }
        for (std::size_t i = 0; i < bonds; ++i) {
            const std::string& b = mol.lines.at(4 + atoms + i);
            mol.bonds.push_back({std::stoi(b.substr(0, 3)), std::stoi(b.substr(3, 3))});
        }
        for (std::size_t i = 4 + atoms + bonds; i < mol.lines.size(); ++i) {
            mol.properties.push_back(mol.lines[i]);
        }
        return mol;
    }
    std::string section;
    for (std::size_t i = 4; i < mol.lines.size(); ++i) {
        std::istringstream words(mol.lines[i]);
        std::string m, v30, first;
        words >> m >> v30 >> first;
        if (first == "BEGIN" || first == "END") {
            words >> section;
            if (first == "END") {
                section.clear();
            }
            continue;
        }
        if (section == "ATOM") {
            Atom atom;
            words >> atom.element >> atom.x >> atom.y >> atom.z;
            mol.atoms.push_back(atom);
            std::string extra;
            std::getline(words, extra);
            mol.properties.push_back(first + extra);
        } else if (section == "BOND") {
            int order = 0;
            Bond bond{};
            words >> order >> bond.from >> bond.to;
            mol.bonds.push_back(bond);
        }
    }
    return mol;
}

std::string mol_text(float count, const std::string& metal) {
    const Crown crown{count, metal};
    MemorySink sink;
    MolFile mol(sink, crown, "model.mol");
    walk(crown, mol);
    mol.finish();
    return sink.bytes();
}

Mol mol_of(float count, const std::string& metal) {
    return read_mol(mol_text(count, metal));
}

double length(const Mol& mol, const Bond& b) {
    const Atom& p = mol.atoms.at(static_cast<std::size_t>(b.from - 1));
    const Atom& q = mol.atoms.at(static_cast<std::size_t>(b.to - 1));
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                     (p.z - q.z) * (p.z - q.z));
}

// The model's bond lengths: C-O and C-H as built, and the C-C of two carbons 1.3 Å apart. [Å]
const std::map<std::string, double> kBondLengths = {{"CO", 1.5}, {"CH", 1.1}, {"CC", 1.3}};

// Every bond joins a pair the model builds, at its length, and every atom has the neighbours of
// its element: oxygen two carbons, carbon one oxygen, one carbon and two hydrogens, hydrogen one
// carbon; the metal none.
void expect_crown_bonds(const Mol& mol, bool metal) {
    std::vector<std::map<std::string, int>> neighbours(mol.atoms.size());
    for (const Bond& b : mol.bonds) {
        std::string pair = mol.atoms.at(static_cast<std::size_t>(b.from - 1)).element +
                           mol.atoms.at(static_cast<std::size_t>(b.to - 1)).element;
        if (pair == "OC" || pair == "HC") {
            pair = std::string{pair[1], pair[0]};
        }
        ASSERT_EQ(kBondLengths.count(pair), 1U) << pair;
        EXPECT_NEAR(length(mol, b), kBondLengths.at(pair), 2e-4) << b.from << "-" << b.to;
        ++neighbours[static_cast<std::size_t>(b.from - 1)]
                    [mol.atoms[static_cast<std::size_t>(b.to - 1)].element];
        ++neighbours[static_cast<std::size_t>(b.to - 1)]
                    [mol.atoms[static_cast<std::size_t>(b.from - 1)].element];
    }
    const std::map<std::string, std::map<std::string, int>> expected = {
        {"O", {{"C", 2}}}, {"C", {{"O", 1}, {"C", 1}, {"H", 2}}}, {"H", {{"C", 1}}}};
    for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
        if (metal && i == 0) {
            EXPECT_TRUE(neighbours[i].empty());
            continue;
        }
        EXPECT_EQ(neighbours[i], expected.at(mol.atoms[i].element)) << "atom " << i + 1;
    }
}

TEST(MolFile, EighteenCrownSixAroundPotassiumIon) {
    const Mol mol = mol_of(6.0F, "K+");
    EXPECT_EQ(mol.lines.at(1).substr(20, 2), "3D");
    EXPECT_EQ(mol.lines.at(1).substr(0, 20), "  qbv               ");  // no date, no time
    EXPECT_EQ(mol.version, "V2000");
    ASSERT_EQ(mol.atoms.size(), 43U);
    EXPECT_EQ(mol.bonds.size(), 42U);
    EXPECT_EQ(mol.atoms[0].element, "K");
    EXPECT_EQ(mol.properties.at(0), "valence  15");
    EXPECT_EQ(mol.properties.at(1), "valence   0");
    EXPECT_EQ(mol.lines.at(mol.lines.size() - 2), "M  CHG  1   1   1");
    EXPECT_EQ(mol.lines.back(), "M  END");
    expect_crown_bonds(mol, true);
}

TEST(MolFile, CrownsOfEveryFormWithAndWithoutMetal) {
    struct Case {
        float count;
        const char* metal;
        const char* version;
        std::size_t atoms;
    };
    // 142 oxygens with a metal are the largest table V2000 holds (995 atoms), 143 without one
    // the smallest beyond it (1001 atoms and bonds).
    for (const Case& c : {Case{2.0F, "", "V2000", 14}, Case{3.0F, "Li", "V2000", 22},
                          Case{142.0F, "Ca2+", "V2000", 995}, Case{143.0F, "", "V3000", 1001},
                          Case{300.0F, "Cl-", "V3000", 2101}}) {
        SCOPED_TRACE(c.count);
        const Mol mol = mol_of(c.count, c.metal);
        EXPECT_EQ(mol.version, c.version);
        EXPECT_EQ(mol.atoms.size(), c.atoms);
        EXPECT_EQ(mol.bonds.size(), c.atoms - (*c.metal != '\0' ? 1 : 0));
        expect_crown_bonds(mol, *c.metal != '\0');
    }
}

// The metal of a V3000 table: its element, no implicit hydrogens, and the charge of the ion it
// stands for, that of its spelling or else the most common cation's, none for an element the table
// of radii has no cation of.
TEST(MolFile, V3000MetalHasNoImplicitHydrogensAndItsCharge) {
    struct Case {
        const char* metal;
        const char* element;
        const char* properties;
    };
    for (const Case& c : {Case{"Cl-", "Cl", "1 0 CHG=-1 VAL=-1"},
                          Case{"Rb", "Rb", "1 0 CHG=1 VAL=-1"}, Case{"Cl", "Cl", "1 0 VAL=-1"}}) {
        SCOPED_TRACE(c.metal);
        const Mol mol = mol_of(200.0F, c.metal);
        EXPECT_EQ(mol.atoms.at(0).element, c.element);
        EXPECT_EQ(mol.properties.at(0), c.properties);
        EXPECT_EQ(mol.properties.at(1), "2 0");
    }
}

TEST(MolFile, FractionalCountLeavesTheClosingCarbonWithoutOxygenAndSaysSo) {
    const Mol mol = mol_of(6.5F, "");
    EXPECT_NE(mol.lines.at(2).find("the count is no whole number"), std::string::npos);
    // In a chemist's words, not the builder's: no carbon is named by its place in a bridge.
    EXPECT_EQ(mol.lines.at(2).find("Cm"), std::string::npos);
    EXPECT_EQ(mol.atoms.size(), 42U);
    EXPECT_EQ(mol.bonds.size(), 41U);
    int carbons_without_oxygen = 0;
    for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
        if (mol.atoms[i].element != "C") {
            continue;
        }
        bool has_oxygen = false;
        for (const Bond& b : mol.bonds) {
            const auto other =
                static_cast<std::size_t>((b.from - 1 == static_cast<int>(i) ? b.to : b.from) - 1);
            const bool touches =
                b.from - 1 == static_cast<int>(i) || b.to - 1 == static_cast<int>(i);
            has_oxygen = has_oxygen || (touches && mol.atoms[other].element == "O");
        }
        carbons_without_oxygen += has_oxygen ? 0 : 1;
    }
    EXPECT_EQ(carbons_without_oxygen, 1);
}

}  // namespace
}  // namespace qbv

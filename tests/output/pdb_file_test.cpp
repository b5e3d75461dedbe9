// The PDB file of the page: records read back by the format's columns, not by the writer's code,
// against the console program's own 001.xyz, and the bonds of its CONECT records against the
// bonds the model is built from.
#include "output/pdb_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/crown.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

struct PdbAtom {
    std::size_t serial;
    std::string name, residue, element, charge;
    char chain;
    int residue_number;
    double x, y, z;
};
struct Pdb {
    std::vector<std::string> lines;
    std::vector<PdbAtom> atoms;
    std::map<std::size_t, std::vector<std::size_t>> bonded;  // by serial, as the records list them
};

std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A reader of HETATM and CONECT records by the format's columns: serial 7-11, name 13-16,
// residue 18-20, chain 22, residue number 23-26, x, y and z 31-54 in eights, element 77-78, charge
// 79-80; CONECT's serials five columns each from column 7.
Pdb read_pdb(const std::string& text) {
    Pdb pdb;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        pdb.lines.push_back(line);
        if (line.rfind("HETATM", 0) == 0) {
            pdb.atoms.push_back({std::stoul(line.substr(6, 5)), trimmed(line.substr(12, 4)),
                                 line.substr(17, 3), trimmed(line.substr(76, 2)),
                                 trimmed(line.substr(78, 2)), line.at(21),
                                 std::stoi(line.substr(22, 4)), std::stod(line.substr(30, 8)),
                                 std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))});
        } else if (line.rfind("CONECT", 0) == 0) {
            const std::size_t from = std::stoul(line.substr(6, 5));
            for (std::size_t at = 11; at + 5 <= line.size(); at += 5) {
                pdb.bonded[from].push_back(std::stoul(line.substr(at, 5)));
            }
        }
    }
    return pdb;
}

std::string pdb_text(float count, const std::string& metal) {
    const Crown crown{count, metal};
    MemorySink sink;
    PdbFile pdb(sink, crown, "the PDB file");
    walk(crown, pdb);
    pdb.finish();
    return sink.bytes();
}

// Each atom's neighbours by element: oxygen two carbons, carbon one oxygen, one carbon and two
// hydrogens, hydrogen one carbon, the metal none; every bond listed from both of its atoms, at
// the model's length.
void expect_crown_bonds(const Pdb& pdb, bool metal) {
    const std::map<std::string, double> lengths = {{"CO", 1.5}, {"CH", 1.1}, {"CC", 1.3}};
    const std::map<std::string, std::multiset<std::string>> expected = {
        {"O", {"C", "C"}}, {"C", {"C", "H", "H", "O"}}, {"H", {"C"}}};
    for (const PdbAtom& atom : pdb.atoms) {
        const auto listed = pdb.bonded.find(atom.serial);
        if (metal && atom.serial == 1) {
            EXPECT_EQ(listed, pdb.bonded.end());
            continue;
        }
        ASSERT_NE(listed, pdb.bonded.end()) << atom.serial;
        std::multiset<std::string> neighbours;
        for (const std::size_t to : listed->second) {
            const PdbAtom& other = pdb.atoms.at(to - 1);
            neighbours.insert(other.element);
            const auto& back = pdb.bonded.at(to);
            EXPECT_EQ(std::count(back.begin(), back.end(), atom.serial), 1) << atom.serial;
            std::string pair = atom.element + other.element;
            if (pair == "OC" || pair == "HC") {
                pair = std::string{pair[1], pair[0]};
            }
            EXPECT_NEAR(std::hypot(atom.x - other.x, atom.y - other.y, atom.z - other.z),
                        lengths.at(pair), 2e-3)
                << atom.serial << "-" << to;
        }
        EXPECT_EQ(neighbours, expected.at(atom.element)) << "atom " << atom.serial;
    }
}

// 12-crown-4 around Na: every atom where the console program's 001.xyz puts it, to the
// thousandth the columns hold, in its order, named by its element and its number among them.
TEST(PdbFile, TwelveCrownFourAroundSodiumAsTheConsoleProgramsFile) {
    const std::string text = pdb_text(4.0F, "Na");
    const Pdb pdb = read_pdb(text);
    EXPECT_EQ(pdb.lines.at(0), "COMPND    12-crown-4 around Na");
    EXPECT_EQ(pdb.lines.at(1),
              "REMARK   1 idealised planar model; metal 'Na' written Na+, its most common cation");
    EXPECT_EQ(pdb.lines.at(2),
              "HETATM    1 NA   UNL A   1       0.000   0.000   0.000  1.00  "
              "0.00          NA1+");
    EXPECT_EQ(pdb.lines.at(3),
              "HETATM    2  O1  UNL A   1       0.000   1.980   0.000  1.00  "
              "0.00           O  ");
    EXPECT_EQ(pdb.lines.back(), "END");
    std::istringstream records(test::fixture("count4_na.xyz"));
    std::set<std::string> names;
    std::size_t serial = 0;
    for (std::string symbol; records >> symbol;) {
        double x = 0;
        double y = 0;
        double z = 0;
        records >> x >> y >> z;
        const PdbAtom& atom = pdb.atoms.at(serial);
        EXPECT_EQ(atom.serial, ++serial);
        EXPECT_EQ(atom.element, symbol == "Na" ? "NA" : symbol);
        EXPECT_NEAR(atom.x, x, 5e-4);
        EXPECT_NEAR(atom.y, y, 5e-4);
        EXPECT_NEAR(atom.z, z, 5e-4);
        EXPECT_EQ(atom.residue, "UNL");
        EXPECT_EQ(atom.chain, 'A');
        EXPECT_EQ(atom.residue_number, 1);
        names.insert(atom.name);
    }
    EXPECT_EQ(serial, 29U);
    EXPECT_EQ(pdb.atoms.size(), 29U);
    EXPECT_EQ(names.size(), 29U);  // no two atoms of the residue share a name
    EXPECT_EQ(names.count("NA") + names.count("O4") + names.count("C8") + names.count("H16"), 4U);
    for (const std::string& line : pdb.lines) {
        if (line.rfind("HETATM", 0) == 0) {
            EXPECT_EQ(line.size(), 80U) << line;
        }
    }
    expect_crown_bonds(pdb, true);
}

// The charge of the ion the metal stands for in the charge columns, that of its spelling or else
// the element's most common cation's, and the remark says which; a symbol of no element leaves the
// element columns empty and says so; a ring left open has one carbon bonded to no oxygen.
TEST(PdbFile, MetalsChargesAndOpenRings) {
    struct Case {
        float count;
        const char* metal;
        const char* element;
        const char* charge;
        const char* remark;
        std::size_t atoms;
    };
    const Case cases[] = {
        {6.0F, "K+", "K", "1+",
         "REMARK   1 idealised planar model; metal 'K+' written K, its charge", 43},
        {6.0F, "Ca2", "CA", "2+",
         "REMARK   1 idealised planar model; metal 'Ca2' written Ca, its charge", 43},
        {6.0F, "Cl-", "CL", "1-",
         "REMARK   1 idealised planar model; metal 'Cl-' written Cl, its charge", 43},
        {6.0F, "na", "NA", "1+",
         "REMARK   1 idealised planar model; metal 'na' written Na+, its most common cation", 43},
        {6.0F, "K+-", "K", "1+",
         "REMARK   1 idealised planar model; metal 'K+-' written K+, its most common cation, no "
         "charge read from it",
         43},
        {6.0F, "Xx", "", "",
         "REMARK   1 idealised planar model; metal 'Xx' is no element, written X", 43},
        {6.0F, "", nullptr, nullptr, "REMARK   1 idealised planar model", 42},
        {3.0F, "Li", "LI", "1+",
         "REMARK   1 idealised planar model; metal 'Li' written Li+, its most common cation", 22},
        {3.0F, "Cl", "CL", "", "REMARK   1 idealised planar model", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.metal));
        const Pdb pdb = read_pdb(pdb_text(c.count, c.metal));
        EXPECT_EQ(pdb.lines.at(1), c.remark);
        ASSERT_EQ(pdb.atoms.size(), c.atoms);
        if (c.element != nullptr) {
            EXPECT_EQ(pdb.atoms[0].element, c.element);
            EXPECT_EQ(pdb.atoms[0].charge, c.charge);
            EXPECT_EQ(pdb.atoms[1].charge, "");
            expect_crown_bonds(pdb, true);
        } else {
            EXPECT_EQ(pdb.atoms[0].element, "O");
            expect_crown_bonds(pdb, false);
        }
    }
    const Pdb open = read_pdb(pdb_text(6.5F, ""));
    EXPECT_NE(open.lines.at(1).find("open ring"), std::string::npos);
    std::size_t listed = 0;
    for (const auto& [from, to] : open.bonded) {
        listed += to.size();
    }
    EXPECT_EQ(listed, 2U * 41U);
}

// The largest ring a PDB file holds: its last hydrogen is H996, and every name fits the columns.
TEST(PdbFile, HoldsRingsUpToItsLargest) {
    EXPECT_EQ(kMaxPdbOxygens, 249U);
    const Pdb pdb = read_pdb(pdb_text(249.0F, "Cs"));
    ASSERT_EQ(pdb.atoms.size(), 1744U);
    std::set<std::string> names;
    for (const PdbAtom& atom : pdb.atoms) {
        names.insert(atom.name);
    }
    EXPECT_EQ(names.size(), 1744U);
    EXPECT_EQ(pdb.atoms.back().name, "H996");
    EXPECT_EQ(pdb.atoms.back().serial, 1744U);
    expect_crown_bonds(pdb, true);
}

}  // namespace
}  // namespace qbv

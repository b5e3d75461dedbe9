// The page's core against the console program: a table of dialogues through both faces, each
// field of the page its own question, compared byte for byte: 001.xyz, the console text, and the
// notes and refusals, which differ only where the page words its own (the text glued to the
// count, which has no question of its own on the page) or waits for Build to be pressed again.
#include "web/page.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/dialogue.hpp"
#include "support/files.hpp"

namespace qbv::web {
namespace {

PageOptions options(LineEnds ends) {
    PageOptions o;
    o.line_ends = ends;
    o.draw_limit = 5000;
    o.download_limit = 3000;
    o.fractional_download_limit = 20;
    o.build_limit = 100000;
    return o;
}

struct FaceCase {
    const char* name;
    const char* count;  // the page's fields
    const char* metal;
    LineEnds ends;
    // The console dialogue whose model and console text the page's build gives.
    const char* console_answers;
    // What the page's first press tells while nothing is built, when it waits for a second.
    std::optional<std::string> waiting;
    // The notes of the page's build where the page words its own; none: the console's.
    std::optional<std::string> notes;
};

const std::string kAgain = "; press Build again to build it as typed\n";

const FaceCase kCases[] = {
    {"plain", "6", "", LineEnds::lf, "6 n\n", std::nullopt, std::nullopt},
    {"metal", "4", "Na", LineEnds::lf, "4\ny\nNa\n", std::nullopt, std::nullopt},
    {"refused_count", "0", "", LineEnds::lf, "0\n", std::nullopt, std::nullopt},
    {"refused_word", "six", "K", LineEnds::lf, "six y K\n", std::nullopt, std::nullopt},
    {"refused_symbol", "6", "Kalium", LineEnds::lf, "6 y Kalium\n", std::nullopt, std::nullopt},
    {"refused_rounded_count", "1.00000001", "", LineEnds::lf, "1.00000001 n\n", std::nullopt,
     std::nullopt},
    {"refused_nan", "nan(1)", "K", LineEnds::lf, "nan(1) y K\n", std::nullopt, std::nullopt},
    {"fractional_count", "4.5", "Na", LineEnds::lf, "4.5 y Na\n",
     "qbv: the count 4.5 would build 4 oxygens, spaced as in a ring of 4.5, with the ring open; "
     "type a whole number for a closed ring" +
         kAgain,
     std::nullopt},
    {"exponent_without_digits", "6e", "", LineEnds::lf, "6e n\n",
     "qbv: the count '6e' would build 6 oxygens, the e beginning a power of ten with no digits; "
     "type the count alone, as 6" +
         kAgain,
     std::nullopt},
    {"power_of_two_without_digits", "0x6p", "K", LineEnds::lf, "0x6p y K\n",
     "qbv: the count '0x6p' would build 6 oxygens, the p beginning a power of two with no "
     "digits; type the count alone, as 6" +
         kAgain,
     std::nullopt},
    {"crown_name", "18-crown-6", "K", LineEnds::lf, "18 y K\n",
     "qbv: the count '18-crown-6' would build 18 oxygens, and drop '-crown-6', as the metal has a "
     "field of its own; 18-crown-6 is a ring of 6 oxygens: type 6" +
         kAgain,
     "qbv: the count 18 is read from '18-crown-6', and the rest, '-crown-6', is dropped, as the "
     "metal has a field of its own\n"},
    {"answer_in_the_count_field", "6 n", "K", LineEnds::lf, "6 y K\n",
     "qbv: the count '6 n' would build 6 oxygens, and drop ' n', as the metal has a field of its "
     "own; type the count alone, as 6" +
         kAgain,
     "qbv: the count 6 is read from '6 n', and the rest, ' n', is dropped, as the metal has a "
     "field of its own\n"},
    // The page's own words for a symbol: of its files, only 001.xyz and the standard XYZ file
    // take it as typed; the MOL, SD and PDB files write the ion it stands for.
    {"no_element", "6", "Xx", LineEnds::lf, "6 y Xx\n",
     "qbv: the metal symbol 'Xx' would be written as typed in 001.xyz and the standard XYZ file, "
     "and it is the symbol of no element; type an element's symbol, such as K" +
         kAgain,
     "qbv: the metal symbol 'Xx' is written as typed in 001.xyz and the standard XYZ file, and "
     "chemistry programs may not know it there: it is the symbol of no element, and the MOL, SD "
     "and PDB files write an atom of no element\n"},
    {"charge", "6", "K+", LineEnds::lf, "6 y K+\n",
     "qbv: the metal symbol 'K+' would be written as typed in 001.xyz and the standard XYZ file, "
     "which chemistry programs do not read as the element K, while the MOL, SD and PDB files "
     "write K with the charge +1; type K, and give the charge to the chemistry program" +
         kAgain,
     "qbv: the metal symbol 'K+' is written as typed in 001.xyz and the standard XYZ file, and "
     "chemistry programs may not know it there: the element is 'K', and a charge is given to the "
     "chemistry program, not in those files; the MOL, SD and PDB files write K with the charge "
     "+1\n"},
    {"case_off", "6", "NA", LineEnds::lf, "6 y NA\n",
     "qbv: the metal symbol 'NA' would be written as typed in 001.xyz and the standard XYZ file, "
     "which some chemistry programs do not read as the element Na, while the MOL, SD and PDB "
     "files write Na with the charge +1, its most common cation; type Na" +
         kAgain,
     "qbv: the metal symbol 'NA' is written as typed in 001.xyz and the standard XYZ file, and "
     "chemistry programs may not know it there: the element is written 'Na', and the MOL, SD and "
     "PDB files write Na with the charge +1, its most common cation\n"},
    {"crlf", "6", "K", LineEnds::crlf, "6\r\ny\r\nK\r\n", std::nullopt, std::nullopt},
};

std::string with_crlf(const std::string& lf) {
    std::string crlf;
    for (const char c : lf) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return crlf;
}

std::string without_cr(const std::string& text) {
    std::string lf;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) {
            lf += text[k];
        }
    }
    return lf;
}

TEST(Page, GivesTheConsoleProgramsBytesForEachDialogue) {
    for (const FaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const test::Outcome console = test::run_dialogue(dir, c.console_answers);
        Page page;
        const std::vector<std::pair<std::string, std::string>> fields = {{"count", c.count},
                                                                         {"symbol", c.metal}};
        PageResult result = page.build(fields, options(c.ends));
        if (c.waiting) {
            EXPECT_EQ(result.status, PageStatus::waiting);
            EXPECT_EQ(result.notes, *c.waiting);
            EXPECT_FALSE(result.offered);
            EXPECT_EQ(result.records, "");
            EXPECT_EQ(result.mol, "");
            result = page.build(fields, options(c.ends));
        }
        const std::string console_notes =
            console.notes +
            (console.failure ? test::text_mode("qbv: " + *console.failure + "\n") : "");
        EXPECT_EQ(test::text_mode(result.notes),
                  c.notes ? test::text_mode(*c.notes) : console_notes);
        EXPECT_EQ(test::text_mode(result.console), console.console);
        if (console.failure) {
            EXPECT_EQ(result.status, PageStatus::refused);
            EXPECT_FALSE(result.offered);
            continue;
        }
        ASSERT_EQ(result.status, PageStatus::built);
        ASSERT_TRUE(console.file);
        EXPECT_TRUE(result.offered);
        EXPECT_TRUE(result.drawn);
        const std::string lf = without_cr(*console.file);
        EXPECT_EQ(result.records, c.ends == LineEnds::crlf ? with_crlf(lf) : lf);
        const std::string header = std::to_string(result.atoms) + "\ncrown ether from qbv\n";
        EXPECT_EQ(result.standard_xyz,
                  c.ends == LineEnds::crlf ? with_crlf(header + lf) : header + lf);
        EXPECT_EQ(result.mol.rfind("M  END\n"), result.mol.size() - 7);
        EXPECT_EQ(result.closing.rfind("wrote 001.xyz: ", 0), 0U);
    }
}

// Build pressed again: a slip is built only when pressed with the same text; another text is an
// answer afresh, told again if it is a slip too.
TEST(Page, BuildsASlipOnlyWhenPressedAgainWithTheSameText) {
    struct Press {
        const char* count;
        const char* metal;
        PageStatus status;
        std::size_t atoms;
    };
    const Press presses[] = {
        {"4.5", "Na", PageStatus::waiting, 0}, {"4.7", "Na", PageStatus::waiting, 0},
        {"4.7", "Na", PageStatus::built, 29},  {"4.7", "Na", PageStatus::waiting, 0},
        {"6 y", "K", PageStatus::waiting, 0},  {"6 y", "K", PageStatus::built, 43},
        {"", "K", PageStatus::waiting, 0},     {"6", "", PageStatus::built, 42},
        {"6", "K Na", PageStatus::refused, 0}, {"6", "  ", PageStatus::built, 42},
    };
    Page page;
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.count) + " / " + p.metal);
        const PageResult result =
            page.build({{"count", p.count}, {"symbol", p.metal}}, options(LineEnds::lf));
        EXPECT_EQ(result.status, p.status) << result.notes;
        EXPECT_EQ(result.atoms, p.atoms);
    }
    const PageResult empty = page.build({{"count", ""}, {"symbol", ""}}, options(LineEnds::lf));
    EXPECT_EQ(empty.notes, "qbv: waiting for the number of oxygens, such as 6\n");
    const PageResult two = page.build({{"count", "6"}, {"symbol", "K Na"}}, options(LineEnds::lf));
    EXPECT_EQ(two.notes,
              "qbv: the metal symbol must be 1 to 3 printable ASCII characters, got 'K Na'\n");
}

// What each file the page offers holds of the metal, as its notes say: the symbol as typed in
// 001.xyz and the standard XYZ file; in the MOL, SD and PDB files the ion it stands for, the
// element with the charge the symbol spells, or else with its most common cation's, and neutral
// where the table of radii has no cation of it.
TEST(Page, WritesTheMetalAsItsNotesSay) {
    struct Metal {
        const char* typed;
        const char* mol_element;  // the atom block's symbol, in its three columns
        const char* mol_charge;   // the "M  CHG" line's, none: ""
        const char* pdb_element;  // the element and charge columns of the PDB file, 77 to 80
    };
    const Metal metals[] = {
        {"K", "K  ", "   1", " K1+"},   {"K+", "K  ", "   1", " K1+"},
        {"NA", "Na ", "   1", "NA1+"},  {"Ca2", "Ca ", "   2", "CA2+"},
        {"K2+", "K  ", "   2", " K2+"}, {"Cl-", "Cl ", "  -1", "CL1-"},
        {"Cl", "Cl ", "", "CL  "},      {"Xx", "*  ", "", "    "},
    };
    for (const Metal& m : metals) {
        SCOPED_TRACE(m.typed);
        Page page;
        const std::vector<std::pair<std::string, std::string>> fields = {{"count", "6"},
                                                                         {"symbol", m.typed}};
        PageResult result = page.build(fields, options(LineEnds::lf));
        if (result.status == PageStatus::waiting) {
            result = page.build(fields, options(LineEnds::lf));
        }
        ASSERT_EQ(result.status, PageStatus::built);
        EXPECT_EQ(result.records.rfind(std::string(m.typed) + " \t0.000000 \t", 0), 0U);
        EXPECT_EQ(result.standard_xyz.find("\n" + std::string(m.typed) + " \t0.000000 \t"),
                  result.standard_xyz.find('\n', 3));
        // The first atom of the atom block, after the three header lines and the counts line.
        std::size_t at = 0;
        for (int line = 0; line < 4; ++line) {
            at = result.mol.find('\n', at) + 1;
        }
        EXPECT_EQ(result.mol.substr(at, 34),
                  "    0.0000    0.0000    0.0000 " + std::string(m.mol_element));
        const std::size_t charge = result.mol.find("M  CHG  1   1");
        EXPECT_EQ(charge == std::string::npos ? "" : result.mol.substr(charge + 13, 4),
                  m.mol_charge);
        // The SD file's record is the MOL file.
        EXPECT_EQ(result.sd.substr(0, result.mol.size()), result.mol);
        // The PDB file's first atom, after its COMPND and REMARK records.
        const std::size_t metal = result.pdb.find("HETATM    1 ");
        ASSERT_NE(metal, std::string::npos);
        EXPECT_EQ(result.pdb.substr(metal + 76, 5), std::string(m.pdb_element) + "\n");
    }
}

// What the page offers and draws, at each limit and one past it.
TEST(Page, OffersDrawsAndBuildsUpToItsLimits) {
    struct Limit {
        const char* count;
        PageStatus status;
        bool offered;
        bool drawn;
    };
    PageOptions small = options(LineEnds::lf);
    small.draw_limit = 8;
    small.download_limit = 6;
    small.fractional_download_limit = 4;
    small.build_limit = 10;
    const Limit limits[] = {
        {"6", PageStatus::built, true, true},    {"7", PageStatus::built, false, true},
        {"8", PageStatus::built, false, true},   {"9", PageStatus::built, false, false},
        {"10", PageStatus::built, false, false}, {"11", PageStatus::too_large, false, false},
        {"4.5", PageStatus::built, true, true},  {"5.5", PageStatus::built, false, true},
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.count);
        Page page;
        PageResult result = page.build({{"count", l.count}, {"symbol", "K"}}, small);
        if (result.status == PageStatus::waiting) {
            result = page.build({{"count", l.count}, {"symbol", "K"}}, small);
        }
        EXPECT_EQ(result.status, l.status);
        EXPECT_EQ(result.offered, l.offered);
        EXPECT_EQ(result.drawn, l.drawn);
        EXPECT_EQ(result.records.empty(), !l.offered && !l.drawn);
        EXPECT_EQ(result.standard_xyz.empty(), !l.offered);
        EXPECT_EQ(result.sd.empty(), !l.offered);
        EXPECT_EQ(result.mol.empty(), !l.offered && !l.drawn);
    }
}

// What the page says it built, the fit of its ion, and the names of the files it offers.
TEST(Page, NamesWhatItBuiltAndItsFilesAfterTheMolecule) {
    struct Named {
        const char* count;
        const char* metal;
        const char* title;
        const char* fit;
        const char* stem;  // of every file but 001.xyz
    };
    const Named cases[] = {
        {"6", "K", "18-crown-6 around K, C12H24KO6, 43 atoms",
         "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); K+ 1.38 "
         "Å: fits, within 0.20 Å",
         "18-crown-6_K"},
        {"6", "K+", "18-crown-6 around 'K+', C12H24O6 + 'K+', 43 atoms",
         "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); K+ 1.38 "
         "Å: fits, within 0.20 Å",
         "18-crown-6_K+"},
        {"6", "", "18-crown-6, C12H24O6, 42 atoms", "", "18-crown-6"},
        {"4.5", "Na", "an open chain of 4 oxygens with Na, C8H16NaO4, 29 atoms", "",
         "open-chain-4.5_Na"},
        {"5", "<*>", "15-crown-5 around '<*>', C10H20O5 + '<*>', 36 atoms", "", "15-crown-5____"},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.metal);
        Page page;
        PageResult result =
            page.build({{"count", c.count}, {"symbol", c.metal}}, options(LineEnds::lf));
        if (result.status == PageStatus::waiting) {
            result = page.build({{"count", c.count}, {"symbol", c.metal}}, options(LineEnds::lf));
        }
        ASSERT_EQ(result.status, PageStatus::built) << result.notes;
        EXPECT_EQ(result.title, c.title);
        EXPECT_EQ(result.fit, c.fit);
        EXPECT_EQ(result.xyz_name, std::string(c.stem) + ".xyz");
        EXPECT_EQ(result.mol_name, std::string(c.stem) + ".mol");
        EXPECT_EQ(result.sd_name, std::string(c.stem) + ".sdf");
        EXPECT_EQ(result.pdb_name, std::string(c.stem) + ".pdb");
        EXPECT_EQ(result.sd.rfind("$$$$\n"), result.sd.size() - 5);
        EXPECT_EQ(result.pdb.rfind("END\n"), result.pdb.size() - 4);
    }
}

// The PDB file is offered up to the largest ring its atom names allow, the others on.
TEST(Page, OffersThePdbFileUpToTheRingsItHolds) {
    for (const auto& [count, pdb] : {std::pair<const char*, bool>{"249", true}, {"250", false}}) {
        Page page;
        const PageResult result =
            page.build({{"count", count}, {"symbol", "K"}}, options(LineEnds::lf));
        ASSERT_EQ(result.status, PageStatus::built);
        EXPECT_TRUE(result.offered);
        EXPECT_FALSE(result.sd.empty());
        EXPECT_EQ(!result.pdb.empty(), pdb) << count;
    }
}

// A picked atom reads as its line of 001.xyz; two give their distance, three their angle. The
// angle O-C-C is worked out from the file's three distances by the law of cosines.
TEST(Page, ReadsAndMeasuresPickedAtoms) {
    Page page;
    const PageResult result = page.build({{"count", "6"}, {"symbol", "K"}}, options(LineEnds::lf));
    ASSERT_EQ(result.status, PageStatus::built);
    ASSERT_EQ(result.positions.size(), 43U);
    std::vector<std::vector<double>> xyz;
    std::istringstream records(result.records);
    for (std::string line; std::getline(records, line);) {
        std::istringstream fields(line);
        std::string symbol;
        std::string shown = "";
        double x = 0;
        double y = 0;
        double z = 0;
        fields >> symbol >> x >> y >> z;
        xyz.push_back({x, y, z});
        std::istringstream again(line);
        for (std::string field; again >> field;) {
            shown += " " + field;
        }
        EXPECT_EQ(atom_readout(result, xyz.size()),
                  "atom " + std::to_string(xyz.size()) + ":" + shown);
    }
    EXPECT_EQ(xyz.size(), 43U);
    EXPECT_EQ(atom_readout(result, 0), "");
    EXPECT_EQ(atom_readout(result, 44), "");
    // K, then oxygen 1, oxygen 2, and the bridge between them: its carbons, then four hydrogens.
    EXPECT_EQ(measurement(result, {2, 3}), "O 2 – O 3: 2.800 Å");
    EXPECT_EQ(measurement(result, {1, 2}), "K 1 – O 2: 2.800 Å");
    EXPECT_EQ(measurement(result, {4, 6}), "C 4 – H 6: 1.100 Å");
    EXPECT_EQ(measurement(result, {2, 4}), "O 2 – C 4: 1.500 Å");
    const auto d = [&xyz](std::size_t a, std::size_t b) {
        const std::vector<double>& p = xyz[a - 1];
        const std::vector<double>& q = xyz[b - 1];
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                         (p[2] - q[2]) * (p[2] - q[2]));
    };
    const double a = d(2, 4);
    const double b = d(4, 5);
    const double c = d(2, 5);
    const double degrees = std::acos((a * a + b * b - c * c) / (2 * a * b)) * 45.0 / std::atan(1.0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "O 2 – C 4 – C 5: %.2f°", degrees);
    EXPECT_EQ(measurement(result, {2, 4, 5}), expected);
    EXPECT_EQ(measurement(result, {2}), "");
    EXPECT_EQ(measurement(result, {2, 44}), "");
    EXPECT_EQ(measurement(result, {2, 3, 4, 5}), "");
}

}  // namespace
}  // namespace qbv::web

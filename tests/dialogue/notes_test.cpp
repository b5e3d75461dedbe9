#include "dialogue/notes.hpp"

#include <gtest/gtest.h>

#include "dialogue/questions.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qbv {
namespace {

struct NoteCase {
    std::string typed;
    std::optional<std::string> note;
};

const std::string kNotKnown = " is written as typed, and chemistry programs may not know it: ";
const std::string kChargeGoes = ", and a charge is given to the chemistry program, not in the file";
const std::string kCation = ", and a crown ether holds a cation";

TEST(SymbolNote, SaysHowAnUnknownSymbolIsWrittenAndWhichElementItMayMean) {
    const NoteCase cases[] = {
        {"Na", std::nullopt},
        {"K", std::nullopt},
        {"Uup", "the metal symbol 'Uup'" + kNotKnown + "it is the symbol of no element"},
        {"na", "the metal symbol 'na'" + kNotKnown + "the element is written 'Na'"},
        {"NA", "the metal symbol 'NA'" + kNotKnown + "the element is written 'Na'"},
        {"k", "the metal symbol 'k'" + kNotKnown + "the element is written 'K'"},
        {"K+", "the metal symbol 'K+'" + kNotKnown +
                   "the element is 'K', and a charge is given to the chemistry program, not in "
                   "the file"},
        {"ca+", "the metal symbol 'ca+'" + kNotKnown +
                    "the element is 'Ca', and a charge is given to the chemistry program, not in "
                    "the file"},
        {"Mg2", "the metal symbol 'Mg2'" + kNotKnown + "the element is 'Mg'" + kChargeGoes},
        {"Fe3", "the metal symbol 'Fe3'" + kNotKnown + "the element is 'Fe'" + kChargeGoes},
        {"K-", "the metal symbol 'K-'" + kNotKnown + "the element is 'K'" + kChargeGoes + kCation},
        {"Cl-",
         "the metal symbol 'Cl-'" + kNotKnown + "the element is 'Cl'" + kChargeGoes + kCation},
        {"K+-", "the metal symbol 'K+-'" + kNotKnown + "the element is 'K'" + kChargeGoes},
        {"Xx", "the metal symbol 'Xx'" + kNotKnown + "it is the symbol of no element"},
        {"Xx+", "the metal symbol 'Xx+'" + kNotKnown + "it is the symbol of no element"},
        {"123", "the metal symbol '123'" + kNotKnown + "it is the symbol of no element"},
        {"+", "the metal symbol '+'" + kNotKnown + "it is the symbol of no element"},
    };
    for (const NoteCase& c : cases) {
        EXPECT_EQ(symbol_note(c.typed), c.note) << c.typed;
    }
}

// Every charged spelling names its element, those too long to be accepted as a symbol as well.
TEST(ChargeNote, NamesTheElementOfEveryChargedSpelling) {
    const NoteCase cases[] = {
        {"K+", "the element is 'K'" + kChargeGoes},
        {"Na+", "the element is 'Na'" + kChargeGoes},
        {"Ca2+", "the element is 'Ca'" + kChargeGoes},
        {"Ca++", "the element is 'Ca'" + kChargeGoes},
        {"Fe3+", "the element is 'Fe'" + kChargeGoes},
        {"Ca2", "the element is 'Ca'" + kChargeGoes},
        {"Fe3", "the element is 'Fe'" + kChargeGoes},
        {"cl-", "the element is 'Cl'" + kChargeGoes + kCation},
        {"K", std::nullopt},
        {"k", std::nullopt},
        {"Xx+", std::nullopt},
        {"K+x", std::nullopt},
        {"2+", std::nullopt},
    };
    for (const NoteCase& c : cases) {
        EXPECT_EQ(charge_note(c.typed), c.note) << c.typed;
    }
}

TEST(AnswerNote, SaysWhenAnAnswerMeansNoMetalThoughItMayNotLookSo) {
    const std::string upper =
        " means no metal: only an answer that starts with a lower-case y "
        "asks for one";
    const std::string other =
        " is taken as no metal: an answer that starts with y asks for one, "
        "n for none";
    const NoteCase cases[] = {
        {"y", std::nullopt},
        {"yes", std::nullopt},
        {"yellow", std::nullopt},
        {"n", std::nullopt},
        {"No", std::nullopt},
        {"nein", std::nullopt},
        {"Y", "the answer 'Y'" + upper},
        {"Yes", "the answer 'Yes'" + upper},
        {"maybe", "the answer 'maybe'" + other},
        {"K", "the answer 'K'" + other},
        {"-crown-6", "the answer '-crown-6'" + other},
        {"\xc3\xbf", "the answer '\\xc3\\xbf'" + other},
        {std::string(41, 'x'), "the answer '" + std::string(40, 'x') + "...'" + other},
    };
    for (const NoteCase& c : cases) {
        EXPECT_EQ(answer_note(c.typed), c.note) << c.typed;
    }
}

struct CountNoteCase {
    float count;
    std::string number;
    std::string tail;
    std::vector<std::string> notes;
};

TEST(CountNotes, SayWhatAGluedTailAndAFractionalCountBuild) {
    const std::string glued = "is the answer to the metal question";
    const std::string no_digits = "with no digits after it, the count is 6";
    const CountNoteCase cases[] = {
        {6.0F, "6", "", {}},
        {6.0F, "6.0", "", {}},
        {1000000.0F, "1e6", "", {}},
        {18.0F,
         "18",
         "-crown-6",
         {"the count 18 is read from '18-crown-6', and the rest, '-crown-6', " + glued}},
        {6.0F, "6", ",y,K", {"the count 6 is read from '6,y,K', and the rest, ',y,K', " + glued}},
        {6.0F, "6", "y", {"the count 6 is read from '6y', and the rest, 'y', " + glued}},
        // An exponent begun with no digits, which "%f" takes and drops.
        {6.0F, "6e", "", {"the e after 6 begins a power of ten, as in 1e2 for 100; " + no_digits}},
        {6.0F,
         "6e+",
         "",
         {"the e+ after 6 begins a power of ten, as in 1e2 for 100; " + no_digits}},
        {6.0F,
         "6E-",
         "",
         {"the E- after 6 begins a power of ten, as in 1e2 for 100; " + no_digits}},
        {6.0F,
         "0x6p",
         "",
         {"the p after 0x6 begins a power of two, as in 0x1p3 for 8; " + no_digits}},
        {6.0F,
         "6e",
         "y",
         {"the count 6 is read from '6ey', and the rest, 'y', " + glued,
          "the e after 6 begins a power of ten, as in 1e2 for 100; " + no_digits}},
        // In a hexadecimal number an e is a digit.
        {14.0F, "0xe", "", {}},
        {4.5F,
         "4.5e",
         "",
         {"the e after 4.5 begins a power of ten, as in 1e2 for 100; with no digits after it, "
          "the count is 4.5",
          "the count 4.5 is not a whole number: it builds 4 oxygens, spaced as in a ring of 4.5, "
          "and the ring stays open"}},
        {4.5F,
         "4.5",
         "",
         {"the count 4.5 is not a whole number: it builds 4 oxygens, spaced as in a ring of 4.5, "
          "and the ring stays open"}},
        {2.5F,
         "2.5",
         "y",
         {"the count 2.5 is read from '2.5y', and the rest, 'y', " + glued,
          "the count 2.5 is not a whole number: it builds 2 oxygens, spaced as in a ring of 2.5, "
          "and the ring stays open"}},
        // Between 1 and 2: one oxygen, at the radius of a ring whose edge is 2.8 angstrom:
        // 2.8 / (2 sin 120 degrees) = 1.617 for a step of 240 degrees.
        {1.5F,
         "1.5",
         "",
         {"the count 1.5 is not a whole number: it builds one oxygen, 1.62 angstrom from the "
          "centre, and the ring stays open"}},
    };
    for (const CountNoteCase& c : cases) {
        EXPECT_EQ(count_notes(c.count, c.number, c.tail), c.notes) << c.number << c.tail;
    }
}

struct TokenNote {
    std::string token;
    std::optional<std::string> note;
};

// A crown ether's name typed for the count: the rings of -O-CH2-CH2- units, x-crown-y with x three
// times y, are told their count; any other crown is told which rings qbv builds.
TEST(CrownNameNote, GivesTheCountOfEachRingQbvBuildsAndNoOtherCrown) {
    const std::string only_units =
        "qbv builds only rings of -O-CH2-CH2- units: type their number of oxygens, as 6 for "
        "18-crown-6";
    const TokenNote cases[] = {
        {"18-crown-6", "18-crown-6 is a ring of 6 oxygens: type 6"},
        {"12-crown-4", "12-crown-4 is a ring of 4 oxygens: type 4"},
        {"15-Crown-5", "15-Crown-5 is a ring of 5 oxygens: type 5"},
        {"18c6", "18c6 is a ring of 6 oxygens: type 6"},
        {"18C6", "18C6 is a ring of 6 oxygens: type 6"},
        {"6-crown-2", "6-crown-2 is a ring of 2 oxygens: type 2"},
        {"14-crown-4", only_units},
        {"3-crown-1", only_units},
        {"benzo-18-crown-6", only_units},
        {"dibenzo-18-crown-6", only_units},
        {"1-aza-18-crown-6", only_units},
        {"diaza-18-crown-6", only_units},
        {"100c6", only_units},
        {"crown", only_units},
        {"6", std::nullopt},
        {"6y", std::nullopt},
        {"6c", std::nullopt},
        {"c6", std::nullopt},
        {"4,5", std::nullopt},
    };
    for (const TokenNote& c : cases) {
        EXPECT_EQ(crown_name_note(c.token), c.note) << c.token;
    }
}

// A slip's note as a terminal tells it: and that its question, as the table names it, is asked
// again.
std::optional<std::string> again(Question question, const std::optional<std::string>& note) {
    if (!note) {
        return std::nullopt;
    }
    return *note + "; the " + std::string(row_of(question).name) + " is asked again";
}

// Each slip's note in full: what the answer would build, what to type instead, and that its
// question is asked again.
struct SlipNote {
    const char* name;
    std::optional<std::string> note;
    std::string expected;
};

TEST(Slips, SayWhatTheAnswerWouldBuildAndWhatToTypeInstead) {
    const SlipNote cases[] = {
        {"crown_name", again(Question::count, count_slip(18.0F, "18", "-crown-6")),
         "the count '18-crown-6' would build 18 oxygens, and answer the metal question with "
         "'-crown-6'; 18-crown-6 is a ring of 6 oxygens: type 6; the number of oxygens is asked "
         "again"},
        {"short_crown_name", again(Question::count, count_slip(15.0F, "15", "c5")),
         "the count '15c5' would build 15 oxygens, and answer the metal question with 'c5'; "
         "15c5 is a ring of 5 oxygens: type 5; the number of oxygens is asked again"},
        {"crown_of_other_units", again(Question::count, count_slip(14.0F, "14", "-crown-4")),
         "the count '14-crown-4' would build 14 oxygens, and answer the metal question with "
         "'-crown-4'; qbv builds only rings of -O-CH2-CH2- units: type their number of oxygens, "
         "as 6 for 18-crown-6; the number of oxygens is asked again"},
        {"decimal_comma", again(Question::count, count_slip(4.0F, "4", ",5")),
         "the count '4,5' would build 4 oxygens, and answer the metal question with ',5'; qbv "
         "reads a decimal point, not a comma: type 4.5; the number of oxygens is asked again"},
        {"answer_glued", again(Question::count, count_slip(6.0F, "6", "y")),
         "the count '6y' would build 6 oxygens, and answer the metal question with 'y'; type the "
         "count alone, as 6; the number of oxygens is asked again"},
        {"exponent_without_digits", again(Question::count, count_slip(6.0F, "6e+", "")),
         "the count '6e+' would build 6 oxygens, the e+ beginning a power of ten with no digits; "
         "type the count alone, as 6; the number of oxygens is asked again"},
        {"fraction", again(Question::count, count_slip(4.5F, "4.5", "")),
         "the count 4.5 would build 4 oxygens, spaced as in a ring of 4.5, with the ring open; "
         "type a whole number for a closed ring; the number of oxygens is asked again"},
        {"one_oxygen", again(Question::count, count_slip(1.5F, "1.5", "")),
         "the count 1.5 would build one oxygen, 1.62 angstrom from the centre, with the ring "
         "open; type a whole number for a closed ring; the number of oxygens is asked again"},
        {"upper_case_yes", again(Question::metal, answer_slip("Yes")),
         "the answer 'Yes' would build no metal, as only a lower-case y asks for one; type y for "
         "a metal, n for none; the metal question is asked again"},
        {"other_answer", again(Question::metal, answer_slip("K")),
         "the answer 'K' would build no metal; type y for a metal, n for none; the metal "
         "question is asked again"},
        {"rest_of_a_crown_name", again(Question::metal, answer_slip("-crown-6")),
         "the answer '-crown-6' would build no metal; type y for a metal, n for none; the metal "
         "question is asked again"},
        {"no_element", again(Question::symbol, symbol_slip("Xx")),
         "the metal symbol 'Xx' would be written as typed, and it is the symbol of no element; "
         "type an element's symbol, such as K; the metal symbol is asked again"},
        // Open Babel reads 'na' as sodium and 'NA' as no element; RDKit reads 'NA' as sodium and
        // refuses 'na'; neither reads a symbol with a charge glued to it as its element.
        {"lower_case", again(Question::symbol, symbol_slip("na")),
         "the metal symbol 'na' would be written as typed, which some chemistry programs do not "
         "read as the element Na; type Na; the metal symbol is asked again"},
        {"upper_case", again(Question::symbol, symbol_slip("NA")),
         "the metal symbol 'NA' would be written as typed, which some chemistry programs do not "
         "read as the element Na; type Na; the metal symbol is asked again"},
        {"one_letter_lower_case", again(Question::symbol, symbol_slip("k")),
         "the metal symbol 'k' would be written as typed, which some chemistry programs do not "
         "read as the element K; type K; the metal symbol is asked again"},
        {"charge", again(Question::symbol, symbol_slip("K+")),
         "the metal symbol 'K+' would be written as typed, which chemistry programs do not read "
         "as the element K; type K, and give the charge to the chemistry program; the metal "
         "symbol is asked again"},
        {"charge_of_a_two_letter_symbol", again(Question::symbol, symbol_slip("Na+")),
         "the metal symbol 'Na+' would be written as typed, which chemistry programs do not read "
         "as the element Na; type Na, and give the charge to the chemistry program; the metal "
         "symbol is asked again"},
        {"charge_in_digits", again(Question::symbol, symbol_slip("Ca2")),
         "the metal symbol 'Ca2' would be written as typed, which chemistry programs do not read "
         "as the element Ca; type Ca, and give the charge to the chemistry program; the metal "
         "symbol is asked again"},
        {"anion", again(Question::symbol, symbol_slip("Cl-")),
         "the metal symbol 'Cl-' would be written as typed, which chemistry programs do not read "
         "as the element Cl (and a crown ether holds a cation); type Cl, and give the charge to "
         "the chemistry program; the metal symbol is asked again"},
    };
    for (const SlipNote& c : cases) {
        EXPECT_EQ(c.note, c.expected) << c.name;
    }
}

// The page offers 001.xyz and the standard XYZ file, which take the symbol as typed, and the MOL,
// SD and PDB files, which write the ion it stands for: the element with the charge it spells, or
// else its most common cation's. Each note says which files do what, with a plural verb.
TEST(SymbolNote, OnThePageSaysWhatEachFileWrites) {
    const MetalFiles page{"001.xyz and the standard XYZ file", "the MOL, SD and PDB files"};
    const std::string written =
        " is written as typed in 001.xyz and the standard XYZ file, and chemistry programs may "
        "not know it there: ";
    const std::string charge =
        ", and a charge is given to the chemistry program, not in those files; the MOL, SD and "
        "PDB files write ";
    const NoteCase cases[] = {
        {"K", std::nullopt},
        {"k", "the metal symbol 'k'" + written +
                  "the element is written 'K', and the MOL, SD and PDB files write K with the "
                  "charge +1, its most common cation"},
        {"cl", "the metal symbol 'cl'" + written +
                   "the element is written 'Cl', and the MOL, SD and PDB files write Cl with no "
                   "charge"},
        {"K+", "the metal symbol 'K+'" + written + "the element is 'K'" + charge +
                   "K with the charge +1"},
        {"Ca2", "the metal symbol 'Ca2'" + written + "the element is 'Ca'" + charge +
                    "Ca with the charge +2"},
        {"Cl-", "the metal symbol 'Cl-'" + written + "the element is 'Cl'" + charge +
                    "Cl with the charge -1" + kCation},
        {"K+-", "the metal symbol 'K+-'" + written + "the element is 'K'" + charge +
                    "K with the charge +1, its most common cation"},
        {"Cl+", "the metal symbol 'Cl+'" + written + "the element is 'Cl'" + charge +
                    "Cl with the charge +1"},
        {"Xx", "the metal symbol 'Xx'" + written +
                   "it is the symbol of no element, and the MOL, SD and PDB files write an atom of "
                   "no element"},
    };
    for (const NoteCase& c : cases) {
        EXPECT_EQ(symbol_note(c.typed, page), c.note) << c.typed;
    }
    EXPECT_EQ(symbol_slip("K+", page),
              "the metal symbol 'K+' would be written as typed in 001.xyz and the standard XYZ "
              "file, which chemistry programs do not read as the element K, while the MOL, SD and "
              "PDB files write K with the charge +1; type K, and give the charge to the chemistry "
              "program");
    EXPECT_EQ(symbol_slip("NA", page),
              "the metal symbol 'NA' would be written as typed in 001.xyz and the standard XYZ "
              "file, which some chemistry programs do not read as the element Na, while the MOL, "
              "SD and PDB files write Na with the charge +1, its most common cation; type Na");
    EXPECT_EQ(symbol_slip("Cl-", page),
              "the metal symbol 'Cl-' would be written as typed in 001.xyz and the standard XYZ "
              "file, which chemistry programs do not read as the element Cl, while the MOL, SD and "
              "PDB files write Cl with the charge -1 (and a crown ether holds a cation); type Cl, "
              "and give the charge to the chemistry program");
    EXPECT_EQ(symbol_slip("Xx", page),
              "the metal symbol 'Xx' would be written as typed in 001.xyz and the standard XYZ "
              "file, and it is the symbol of no element; type an element's symbol, such as K");
}

// An empty line typed at a terminal is told what its question waits for.
TEST(WaitingNote, NamesTheQuestionAndAnAnswerItTakes) {
    EXPECT_EQ(row_of(Question::count).waiting, "waiting for the number of oxygens, such as 6");
    EXPECT_EQ(row_of(Question::metal).waiting,
              "waiting for the answer to the metal question: y for a metal, n for none");
    EXPECT_EQ(row_of(Question::symbol).waiting, "waiting for the metal symbol, such as K");
}

// What a likely slip at a terminal would build, for the slips the other notes do not reach.
TEST(Slips, AreOnlyTheAnswersLikelyNotMeant) {
    EXPECT_EQ(count_slip(6.0F, "6", ""), std::nullopt);
    EXPECT_EQ(count_slip(6.0F, "6.0", ""), std::nullopt);
    EXPECT_EQ(again(Question::count, count_slip(6.0F, "0x6p", "")),
              "the count '0x6p' would build 6 oxygens, the p beginning a power of two with no "
              "digits; type the count alone, as 6; the number of oxygens is asked again");
    EXPECT_EQ(again(Question::count, count_slip(100.0F, "100", ",5")),
              "the count '100,5' would build 100 oxygens, and answer the metal question with "
              "',5'; qbv reads a decimal point, not a comma: type 100.5; the number of oxygens "
              "is asked again");
    for (const char* answer : {"y", "yes", "n", "No", "nein"}) {
        EXPECT_EQ(answer_slip(answer), std::nullopt) << answer;
    }
    // Only an element's symbol as IUPAC writes it is no slip: every other spelling, its case or
    // a charge, is written as typed where chemistry programs look for the element.
    for (const char* symbol : {"K", "Na", "Og"}) {
        EXPECT_EQ(symbol_slip(symbol), std::nullopt) << symbol;
    }
    for (const char* symbol :
         {"Xx", "123", "Mg*", "+", "Uue", "k", "NA", "K+", "Ca2", "Cl-", "Na+"}) {
        EXPECT_NE(symbol_slip(symbol), std::nullopt) << symbol;
    }
}

// A count one single-precision step above 1 puts its one oxygen 2.8 / (2 sin(step / 2)) from
// the centre, 3.74 million angstrom; the model's value of pi, 9e-11 short, moves that by 0.03 %.
TEST(CountNotes, SayHowFarTheOneOxygenOfACountJustAboveOneIs) {
    const std::vector<std::string> notes = count_notes(1.00000012F, "1.0000001", "");
    ASSERT_EQ(notes.size(), 1U);
    const std::string before = "the count 1.0000001 is not a whole number: it builds one oxygen, ";
    const std::string after = " angstrom from the centre, and the ring stays open";
    ASSERT_EQ(notes[0].substr(0, before.size()), before);
    ASSERT_GT(notes[0].size(), before.size() + after.size());
    EXPECT_EQ(notes[0].substr(notes[0].size() - after.size()), after);
    const double shown = std::stod(notes[0].substr(before.size()));
    EXPECT_NEAR(shown, 3738248.0, 0.001 * 3738248.0);
}

}  // namespace
}  // namespace qbv

#include "app/notes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

struct NoteCase {
    std::string typed;
    std::optional<std::string> note;
};

const std::string kNotKnown = " is written as typed, and chemistry programs may not know it: ";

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
        {"Mg2", "the metal symbol 'Mg2'" + kNotKnown + "it is the symbol of no element"},
        {"Xx", "the metal symbol 'Xx'" + kNotKnown + "it is the symbol of no element"},
        {"Xx+", "the metal symbol 'Xx+'" + kNotKnown + "it is the symbol of no element"},
        {"123", "the metal symbol '123'" + kNotKnown + "it is the symbol of no element"},
        {"+", "the metal symbol '+'" + kNotKnown + "it is the symbol of no element"},
    };
    for (const NoteCase& c : cases) {
        EXPECT_EQ(symbol_note(c.typed), c.note) << c.typed;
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

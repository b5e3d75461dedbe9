// The fit of the ion: the hole the oxygens leave against the cation's six-coordinate radius, for
// the textbook pairs of crown and cation, the ions of each spelling, the edges of the tolerance
// and the models that have no fit to tell.
#include "chemistry/ion_fit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/run.hpp"

namespace qbv {
namespace {

struct FitCase {
    float count;
    const char* metal;
    const char* line;     // the fit line
    const char* verdict;  // as the closing line ends with it
};

// A regular polygon of n oxygens 2.80 Å apart has them 2.80 / (2 sin(180°/n)) from its centre:
// 2.80 Å for six (a hexagon's side is its circumradius), 2.38 Å for five, 1.98 Å (2.80 / √2) for
// four, 3.23 Å for seven. The radii are Shannon's six-coordinate ones.
const FitCase kFits[] = {
    // The textbook pairs.
    {6.0F, "K",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "K+ 1.38 Å: fits, within 0.20 Å",
     "K+ fits the hole"},
    {5.0F, "Na",
     "hole radius 0.98 Å (oxygens 2.38 Å from the centre, less 1.40 Å for oxygen); "
     "Na+ 1.02 Å: fits, within 0.20 Å",
     "Na+ fits the hole"},
    {4.0F, "Li",
     "hole radius 0.58 Å (oxygens 1.98 Å from the centre, less 1.40 Å for oxygen); "
     "Li+ 0.76 Å: fits, within 0.20 Å",
     "Li+ fits the hole"},
    {7.0F, "Cs",
     "hole radius 1.83 Å (oxygens 3.23 Å from the centre, less 1.40 Å for oxygen); "
     "Cs+ 1.67 Å: fits, within 0.20 Å",
     "Cs+ fits the hole"},
    // The neighbours of each pair among the alkali metals.
    {6.0F, "Na",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "Na+ 1.02 Å: too small for the hole, by more than 0.20 Å",
     "Na+ is too small for the hole"},
    {6.0F, "Cs",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "Cs+ 1.67 Å: too large for the hole, by more than 0.20 Å",
     "Cs+ is too large for the hole"},
    {5.0F, "K",
     "hole radius 0.98 Å (oxygens 2.38 Å from the centre, less 1.40 Å for oxygen); "
     "K+ 1.38 Å: too large for the hole, by more than 0.20 Å",
     "K+ is too large for the hole"},
    {5.0F, "Li",
     "hole radius 0.98 Å (oxygens 2.38 Å from the centre, less 1.40 Å for oxygen); "
     "Li+ 0.76 Å: too small for the hole, by more than 0.20 Å",
     "Li+ is too small for the hole"},
    // Sr2+ (1.18 Å) is 0.20 Å larger than 15-crown-5's hole: at the edge, it fits.
    {5.0F, "Sr",
     "hole radius 0.98 Å (oxygens 2.38 Å from the centre, less 1.40 Å for oxygen); "
     "Sr2+ 1.18 Å: fits, within 0.20 Å",
     "Sr2+ fits the hole"},
    {6.0F, "Ba",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "Ba2+ 1.35 Å: fits, within 0.20 Å",
     "Ba2+ fits the hole"},
    // A radius the table gives to thousandths is shown so.
    {6.0F, "La",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "La3+ 1.032 Å: too small for the hole, by more than 0.20 Å",
     "La3+ is too small for the hole"},
    // The charge a spelling gives, and the element's most common cation without one.
    {6.0F, "Ca2",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "Ca2+ 1.00 Å: too small for the hole, by more than 0.20 Å",
     "Ca2+ is too small for the hole"},
    {6.0F, "K+",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "K+ 1.38 Å: fits, within 0.20 Å",
     "K+ fits the hole"},
    {6.0F, "na",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "Na+ 1.02 Å: too small for the hole, by more than 0.20 Å",
     "Na+ is too small for the hole"},
    {4.0F, "Fe",
     "hole radius 0.58 Å (oxygens 1.98 Å from the centre, less 1.40 Å for oxygen); "
     "Fe3+ 0.645 Å: fits, within 0.20 Å",
     "Fe3+ fits the hole"},
    {4.0F, "Fe2",
     "hole radius 0.58 Å (oxygens 1.98 Å from the centre, less 1.40 Å for oxygen); "
     "Fe2+ 0.78 Å: fits, within 0.20 Å",
     "Fe2+ fits the hole"},
    // Ions and elements the table has no radius of say so, and give no verdict.
    {6.0F, "K2+",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "no six-coordinate radius of K2+ in the table",
     ""},
    {6.0F, "Cl-",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "no six-coordinate radius of Cl- in the table",
     ""},
    {6.0F, "Xe",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "no cation of Xe in the table of radii",
     ""},
    {6.0F, "Ra",
     "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for oxygen); "
     "no cation of Ra in the table of radii",
     ""},
    // Two oxygens 2.80 Å apart leave no hole between them.
    {2.0F, "Li",
     "hole radius 0.00 Å (oxygens 1.40 Å from the centre, less 1.40 Å for oxygen); "
     "Li+ 0.76 Å: too large for the hole, by more than 0.20 Å",
     "Li+ is too large for the hole"},
};

TEST(IonFit, WeighsTheHoleAgainstTheCationsRadius) {
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.metal);
        const std::optional<IonFit> fit = ion_fit(Crown{c.count, c.metal});
        ASSERT_TRUE(fit);
        EXPECT_EQ(fit_line(*fit), c.line);
        EXPECT_EQ(fit_verdict(*fit), c.verdict);
    }
}

// Each edge of the tolerance, in the hundredths of the hole shown and the thousandths of the
// table: 0.20 Å either way fits, 0.201 Å does not.
TEST(IonFit, FitsWithinTheToleranceEitherWay) {
    struct Edge {
        int hole;    // [cÅ]
        int radius;  // [mÅ]
        Fit verdict;
    };
    const Edge edges[] = {
        {140, 1600, Fit::fits},      {140, 1601, Fit::too_large}, {140, 1200, Fit::fits},
        {140, 1199, Fit::too_small}, {58, 780, Fit::fits},        {58, 781, Fit::too_large},
        {0, 200, Fit::fits},         {0, 201, Fit::too_large},
    };
    for (const Edge& e : edges) {
        EXPECT_EQ(fit_of(e.hole, e.radius), e.verdict) << e.hole << " " << e.radius;
    }
}

// A fit is told only of a closed ring around an element's ion.
TEST(IonFit, IsToldOnlyOfAClosedRingAroundAnElement) {
    for (const Crown& crown : {Crown{6.0F, ""}, Crown{4.5F, "Na"}, Crown{6.0F, "Xx"},
                               Crown{6.0F, "123"}, Crown{6.5F, "K"}}) {
        EXPECT_FALSE(ion_fit(crown)) << crown.count << " " << crown.metal;
    }
}

// The published six-coordinate radii of the crown ethers' cations, and the lanthanide
// contraction: from La3+ to Lu3+ each radius is smaller than the one before.
TEST(IonicRadii, AreShannonsSixCoordinateRadii) {
    struct Published {
        const char* element;
        int charge;
        int radius;  // [mÅ]
    };
    const Published published[] = {
        {"Li", 1, 760},  {"Na", 1, 1020}, {"K", 1, 1380},  {"Rb", 1, 1520},
        {"Cs", 1, 1670}, {"Be", 2, 450},  {"Mg", 2, 720},  {"Ca", 2, 1000},
        {"Sr", 2, 1180}, {"Ba", 2, 1350}, {"La", 3, 1032}, {"Lu", 3, 861},
    };
    for (const Published& p : published) {
        const std::optional<IonicRadius> radius = six_coordinate_radius(p.element, p.charge);
        ASSERT_TRUE(radius) << p.element;
        EXPECT_EQ(radius->milli_angstrom, p.radius) << p.element;
        EXPECT_EQ(common_cation_charge(p.element), p.charge) << p.element;
    }
    const char* const lanthanides[] = {"La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd",
                                       "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"};
    int before = 0;
    for (const char* element : lanthanides) {
        const std::optional<IonicRadius> radius = six_coordinate_radius(element, 3);
        ASSERT_TRUE(radius) << element;
        EXPECT_EQ(common_cation_charge(element), 3) << element;
        if (before != 0) {
            EXPECT_LT(radius->milli_angstrom, before) << element;
        }
        before = radius->milli_angstrom;
    }
    // Down each group the ions grow.
    for (const auto& group : {std::vector<const char*>{"Li", "Na", "K", "Rb", "Cs", "Fr"},
                              std::vector<const char*>{"Be", "Mg", "Ca", "Sr", "Ba"}}) {
        int smaller = 0;
        for (const char* element : group) {
            const int radius =
                six_coordinate_radius(element, *common_cation_charge(element))->milli_angstrom;
            EXPECT_GT(radius, smaller) << element;
            smaller = radius;
        }
    }
    EXPECT_FALSE(six_coordinate_radius("K", 2));
    EXPECT_FALSE(common_cation_charge("Ra"));
    EXPECT_FALSE(common_cation_charge("O"));
}

// The console's closing line ends with the verdict.
TEST(IonFit, EndsTheClosingLine) {
    EXPECT_EQ(closing_line("001.xyz", Crown{6.0F, "K"}),
              "wrote 001.xyz: 43 atoms, C12H24KO6, 18-crown-6 around K; K+ fits the hole");
    EXPECT_EQ(closing_line("001.xyz", Crown{6.0F, "Na"}),
              "wrote 001.xyz: 43 atoms, C12H24NaO6, 18-crown-6 around Na; Na+ is too small for "
              "the hole");
    EXPECT_EQ(closing_line("001.xyz", Crown{6.0F, "Xe"}),
              "wrote 001.xyz: 43 atoms, C12H24O6Xe, 18-crown-6 around Xe");
}

}  // namespace
}  // namespace qbv

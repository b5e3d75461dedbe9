// The ion each spelling of a metal stands for: a crown ether holds a cation, so a metal typed
// without a charge, or with digits and signs that spell none, is its element's most common one.
#include "chemistry/metal_ion.hpp"

#include <gtest/gtest.h>

namespace qbv {
namespace {

TEST(MetalIon, IsTheChargeSpelledElseTheMostCommonCation) {
    struct Case {
        const char* symbol;
        const char* element;
        int charge;
        bool common;
        const char* ion;
    };
    const Case cases[] = {
        // Typed without a charge: the element's most common cation.
        {"K", "K", 1, true, "K+"},
        {"Na", "Na", 1, true, "Na+"},
        {"Ca", "Ca", 2, true, "Ca2+"},
        {"Fe", "Fe", 3, true, "Fe3+"},
        {"Cu", "Cu", 2, true, "Cu2+"},
        {"Eu", "Eu", 3, true, "Eu3+"},
        {"na", "Na", 1, true, "Na+"},
        {"NA", "Na", 1, true, "Na+"},
        // The charge its spelling gives, whether the table has a radius of that ion or not.
        {"K+", "K", 1, false, "K+"},
        {"k+", "K", 1, false, "K+"},
        {"K2+", "K", 2, false, "K2+"},
        {"K++", "K", 2, false, "K2+"},
        {"Ca2", "Ca", 2, false, "Ca2+"},
        {"Fe2", "Fe", 2, false, "Fe2+"},
        {"Cl-", "Cl", -1, false, "Cl-"},
        {"O2-", "O", -2, false, "O2-"},
        // Digits and signs that spell no charge: as if none were typed.
        {"K+-", "K", 1, true, "K+"},
        {"K0+", "K", 1, true, "K+"},
        {"Cl+-", "Cl", 0, false, "Cl"},
        // No cation of the element in the table: neutral, radium with no six-coordinate radius.
        {"Cl", "Cl", 0, false, "Cl"},
        {"O", "O", 0, false, "O"},
        {"Ra", "Ra", 0, false, "Ra"},
        {"he", "He", 0, false, "He"},
        // No element.
        {"Xx", "", 0, false, ""},
        {"123", "", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const MetalIon ion = metal_ion(c.symbol);
        EXPECT_EQ(ion.element, c.element);
        EXPECT_EQ(ion.charge, c.charge);
        EXPECT_EQ(ion.common, c.common);
        EXPECT_EQ(ion_name(ion.element, ion.charge), c.ion);
    }
}

}  // namespace
}  // namespace qbv

// The ion a typed metal stands for where a file writes it with its charge, and where its fit is
// weighed: a crown ether holds a cation, so a metal spelled without a charge is its element's most
// common one.
#pragma once

#include <string>
#include <string_view>

namespace qbv {

struct MetalIon {
    std::string_view element;  // as IUPAC writes it; empty for a symbol of no element
    // The ion's charge: the one the symbol spells, else the element's most common cation; 0 for an
    // element of which the table of radii has no cation, and for a symbol of no element.
    int charge = 0;
    bool common = false;  // the charge is the most common cation's, as the symbol spells none
};

// The ion of the metal typed as symbol ("K" K+, "Ca2" Ca2+, "K+-" K+, "Cl-" Cl-, "Cl" Cl).
MetalIon metal_ion(std::string_view symbol);

// The ion as chemists write it: the element, then the charge's size above 1 and its sign ("K+",
// "Ca2+", "Cl-"); the element alone for a charge of 0.
std::string ion_name(std::string_view element, int charge);

}  // namespace qbv

// The sizes of the ions a crown ether holds: six-coordinate effective ionic radii of the common
// cations, and the charge of each element's most common one.
#pragma once

#include <optional>
#include <string_view>

namespace qbv {

struct IonicRadius {
    std::string_view element;  // as IUPAC writes it
    int charge;                // of the cation: 1 for K+, 3 for La3+
    // The effective ionic radius in a six-coordinate site, in thousandths of an ångström, as the
    // table gives it (1380 for K+'s 1.38 Å, 1032 for La3+'s 1.032 Å). [mÅ]
    int milli_angstrom;
};

// The six-coordinate radius of element's cation of charge; none where the table has no such ion.
std::optional<IonicRadius> six_coordinate_radius(std::string_view element, int charge);

// The charge of element's most common cation among those of the table; none for an element of
// which the table has no cation.
std::optional<int> common_cation_charge(std::string_view element);

}  // namespace qbv

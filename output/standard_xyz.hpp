// The standard XYZ file that viewers and toolkits read: the atom count, a title, then the
// records of the coordinate file as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qbv {

// The title line of every standard XYZ file made of a model, the header scripts' too (CMake
// gives it, from QBV_STANDARD_XYZ_TITLE).
extern const std::string_view kStandardXyzTitle;

// The two lines before the records of a model of atoms atoms.
std::string standard_xyz_header(std::size_t atoms);

}  // namespace qbv

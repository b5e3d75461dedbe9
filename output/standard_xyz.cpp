#include "output/standard_xyz.hpp"

namespace qbv {

const std::string_view kStandardXyzTitle = QBV_STANDARD_XYZ_TITLE;

std::string standard_xyz_header(std::size_t atoms) {
    return std::to_string(atoms) + "\n" + std::string(kStandardXyzTitle) + "\n";
}

}  // namespace qbv

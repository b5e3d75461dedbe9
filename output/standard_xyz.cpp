#include "output/standard_xyz.hpp"

namespace qbv {

std::string standard_xyz_header(std::size_t atoms) {
    return std::to_string(atoms) + "\n" + std::string(kStandardXyzTitle) + "\n";
}

}  // namespace qbv

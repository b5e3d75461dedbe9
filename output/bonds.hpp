// The bonds the model is built from, as the walk builds them: every atom numbered in file order
// from 1, and each bridge's bonds between those numbers, C-O to each of its oxygens, C-C and four
// C-H, so that a writer of any format with bonds takes them from here and guesses none from
// distances. The metal is bonded to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/crown.hpp"
#include "geometry/point.hpp"

namespace qbv {

class BondList {
public:
    struct Bond {
        std::uint32_t from;  // atom numbers, from 1
        std::uint32_t to;
    };

    // Bonds of a crown's model: seven for each bridge, one fewer where the ring stays open.
    static std::size_t bond_count(const Crown& crown);

    explicit BondList(const Crown& crown) { bonds_.reserve(bond_count(crown)); }

    // The walk's visitor.
    void metal(std::string_view /*symbol*/) { ++atoms_; }
    void oxygen(const Point3& /*position*/);
    void bridge(const CrownBridge& bridge);

    std::size_t atoms() const { return atoms_; }
    const std::vector<Bond>& bonds() const { return bonds_; }

private:
    void bond(std::size_t from, std::size_t to) {
        bonds_.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)});
    }

    std::size_t atoms_ = 0;
    std::size_t first_oxygen_ = 0;  // atom numbers
    std::size_t previous_oxygen_ = 0;
    std::size_t last_oxygen_ = 0;
    std::vector<Bond> bonds_;
};

}  // namespace qbv

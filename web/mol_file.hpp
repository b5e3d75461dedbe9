// The model as an MDL MOL file: every atom with its coordinates and exactly the bonds the model
// is built from (each bridge's C-O, C-C and C-H bonds), so that a reader guesses none from
// distances. The metal sits unbonded at the centre with no implicit hydrogens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/crown.hpp"
#include "geometry/point.hpp"

namespace qbv::web {

// Most atoms or bonds the fixed-column V2000 table holds; a larger model is written as V3000.
constexpr std::size_t kMaxV2000Entries = 999;  // [atoms or bonds]

// A metal symbol split into its element and the charge its spelling gives: "K+" is K with +1,
// "Ca2+" and "Ca++" are Ca with +2, "Cl-" is Cl with -1; any other spelling is its own element
// with no charge.
struct MetalSpelling {
    std::string element;
    int charge = 0;
};
MetalSpelling metal_spelling(std::string_view symbol);

// Collects the atoms handed to it by walk() (its atom() and bridge() calls) and joins them by
// the bonds of the crown the walk comes from.
class MolBuilder {
public:
    explicit MolBuilder(const Crown& crown);

    void atom(std::string_view symbol, const Point3& position);
    // A bridge's bonds follow from the order of its atoms alone.
    void bridge(const BridgeCarbons& /*carbons*/, const BridgeHydrogens& /*hydrogens*/) {}

    // The MOL file of every atom collected, its title naming the crown. A crown of a fractional
    // count leaves the closing bridge's Cm bonded to no oxygen, which the comment line says.
    std::string text() const;

    std::size_t atoms() const { return symbols_.size(); }
    std::size_t bonds() const { return bonds_.size(); }

private:
    struct Bond {
        std::size_t from;  // 1-based atom numbers, as the file writes them
        std::size_t to;
    };
    void bond(std::size_t from, std::size_t to) { bonds_.push_back({from, to}); }

    const Crown& crown_;
    bool whole_;  // whether the count is a whole number, so the ring closes on its last oxygen
    std::vector<std::string_view> symbols_;
    std::vector<Point3> positions_;
    std::vector<Bond> bonds_;
    // Where the walk stands: atom numbers of the first oxygen, the one before the current and the
    // current; within a bridge, which of its six atoms came last, and its carbons.
    std::size_t first_oxygen_ = 0;
    std::size_t previous_oxygen_ = 0;
    std::size_t current_oxygen_ = 0;
    bool in_bridge_ = false;
    bool closing_ = false;
    std::size_t placed_ = 0;
    std::size_t Cm_ = 0;
    std::size_t Cn_ = 0;
};

}  // namespace qbv::web

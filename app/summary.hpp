// The closing line of a run at a terminal: which file was written, how many atoms of each
// element it holds, and the molecule they make.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/crown.hpp"

namespace qbv {

// The atoms written, counted by their symbol as written.
class AtomTally {
public:
    void add(std::string_view symbol);
    std::size_t total() const { return total_; }

    // The molecular formula in Hill order: C, then H, then the other elements alphabetically
    // (all alphabetically without carbon). A metal symbol that is no element's is shown after
    // it, quoted, as "C12H24O6 + 'K+'".
    std::string formula() const;

private:
    std::vector<std::pair<std::string, std::size_t>> counts_;
    std::size_t total_ = 0;
};

// The molecule a crown builds, as chemists name it: "18-crown-6 around K", "1,4-dioxane", or
// for a count that is no whole number "an open chain of 4 oxygens".
std::string molecule_name(const Crown& crown);

// "wrote 001.xyz: 43 atoms, C12H24KO6, 18-crown-6 around K", without its "qbv: ".
std::string closing_line(std::string_view path, const AtomTally& tally, const Crown& crown);

}  // namespace qbv

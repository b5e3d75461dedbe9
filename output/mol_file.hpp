// The model as an MDL MOL file: every atom with its coordinates and exactly the bonds the model
// is built from (each bridge's C-O, C-C and C-H bonds), so that a reader guesses none from
// distances, written as the walk goes. The metal sits unbonded at the centre with no implicit
// hydrogens, as the ion its symbol stands for: the element it names, with the charge its spelling
// gives, or else the element's most common cation's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/crown.hpp"
#include "geometry/point.hpp"
#include "output/bonds.hpp"
#include "output/byte_sink.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// Most atoms or bonds the fixed-column V2000 table holds; a larger model is written as V3000.
constexpr std::size_t kMaxV2000Entries = 999;  // [atoms or bonds]

// What a reader of a file of crown should know that its tables cannot say: "idealised planar
// model", and that a ring is left open, or how a metal not written as IUPAC writes it, or given
// a charge it does not spell, was read (a symbol of no element being written no_element).
std::string model_comment(const Crown& crown, std::string_view no_element);

class MolFile {
public:
    // Starts the file of crown in sink, which messages name as name: its header and counts, the
    // comment line saying what the file cannot say otherwise (a ring left open, a metal that is
    // no element as typed).
    MolFile(ByteSink& sink, const Crown& crown, std::string name);

    // The walk's visitor: each atom as it is built.
    void metal(std::string_view symbol);
    void oxygen(const Point3& position);
    void bridge(const CrownBridge& bridge);

    // The bonds, and the end of the file, all of it handed to the sink. Throws Failure when the
    // sink cannot be written.
    void finish();

private:
    void atom(std::string_view element, const Point3& position, bool is_metal);
    void line(const std::string& text);

    std::string name_;
    TextSink sink_;
    bool v2000_;
    std::string metal_element_;
    int metal_charge_ = 0;
    std::size_t atoms_ = 0;  // written so far
    BondList bonds_;
};

}  // namespace qbv

// The model as a PDB file, the form structure viewers and databases of macromolecules take: every
// atom a HETATM record of one residue, with its element and charge in their columns, and CONECT
// records of exactly the bonds the model is built from, so that no reader guesses them from
// distances. Written as the walk goes, the bonds at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "geometry/crown.hpp"
#include "geometry/point.hpp"
#include "output/bonds.hpp"
#include "output/byte_sink.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// Most oxygens whose model a PDB file holds: each atom is named by its element and its number
// among that element's atoms in the four columns of an atom's name, and a ring has four
// hydrogens to each oxygen, numbered up to 999. [oxygens]
constexpr std::size_t kMaxPdbOxygens = 999 / 4;

class PdbFile {
public:
    // Starts the file of crown, of at most kMaxPdbOxygens oxygens, in sink, which messages name
    // as name: the molecule's name and what the file cannot say otherwise (the model's nature, a
    // ring left open, a metal that is no element as typed).
    PdbFile(ByteSink& sink, const Crown& crown, std::string name);

    // The walk's visitor: each atom as it is built.
    void metal(std::string_view symbol);
    void oxygen(const Point3& position);
    void bridge(const CrownBridge& bridge);

    // The bonds, and the end of the file, all of it handed to the sink. Throws Failure when the
    // sink cannot be written.
    void finish();

private:
    void atom(std::string_view element, std::size_t number, const Point3& position);

    std::string name_;
    TextSink sink_;
    std::string metal_element_;  // as the element columns write it; empty for no element
    std::string metal_charge_;   // as the charge columns write it: "1+", "2+", "1-"; or empty
    std::size_t atoms_ = 0;      // written so far
    std::size_t oxygens_ = 0;
    std::size_t carbons_ = 0;
    std::size_t hydrogens_ = 0;
    BondList bonds_;
};

}  // namespace qbv

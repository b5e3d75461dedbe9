// A crown walked the way the program writes it, kept whole: every record in file order, and
// where each oxygen and each bridge's atoms are among them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/crown.hpp"

namespace qbv::test {

struct WalkedAtom {
    std::string symbol;
    Point3 position;
};

// The index of a record the walk never handed over.
constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

// One bridge as the walk hands it over, and the indices of its atoms' records (kNowhere for an
// atom not found among them).
struct WalkedBridge {
    BridgeCarbons carbons;
    BridgeHydrogens hydrogens;
    std::size_t Cm;    // record of Cm
    std::size_t Cn;    // record of Cn
    std::size_t H[4];  // records of H1 to H4
};

struct WalkedCrown {
    std::vector<WalkedAtom> atoms;      // every record, in file order
    std::size_t metal = kNowhere;       // record of the metal, handed over before the ring
    std::vector<std::size_t> oxygens;   // record of each oxygen, in order round the ring
    std::vector<WalkedBridge> bridges;  // the loop bridges in order, then the closing one
};

// Each carbon and hydrogen record is found by its position among the bridge's own atoms, not by
// its place: an order that went wrong shows as a record that is not where the file has it. The
// metal is the first record, whatever its symbol ("H" and "O" are symbols a user may type).
WalkedCrown walk_whole(const Crown& crown);

// The symbols of every record, in file order.
std::vector<std::string> symbols_of(const WalkedCrown& walked);

}  // namespace qbv::test

#include "support/walked_crown.hpp"

#include <string_view>

namespace qbv::test {

namespace {

bool same(const Point3& a, const Point3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

struct Recorder {
    WalkedCrown& walked;

    void metal(std::string_view symbol) {
        walked.metal = walked.atoms.size();
        walked.atoms.push_back({std::string(symbol), Point3{0.0, 0.0, 0.0}});
    }
    void oxygen(const Point3& position) {
        walked.oxygens.push_back(walked.atoms.size());
        walked.atoms.push_back({std::string(kOxygen), position});
    }
    // A bridge's records as the file lists them, each found again by its position among the
    // bridge's own atoms.
    void bridge(const CrownBridge& bridge) {
        const std::size_t first = walked.atoms.size();
        walked.atoms.push_back({std::string(kCarbon), bridge.first_carbon()});
        walked.atoms.push_back({std::string(kCarbon), bridge.second_carbon()});
        for (const Point3& hydrogen : bridge.hydrogens.H) {
            walked.atoms.push_back({std::string(kHydrogen), hydrogen});
        }
        WalkedBridge b{bridge.carbons,
                       bridge.hydrogens,
                       kNowhere,
                       kNowhere,
                       {kNowhere, kNowhere, kNowhere, kNowhere}};
        for (std::size_t at = first; at < first + 2; ++at) {
            if (same(walked.atoms[at].position, bridge.carbons.Cm)) {
                b.Cm = at;
            }
            if (same(walked.atoms[at].position, bridge.carbons.Cn)) {
                b.Cn = at;
            }
        }
        for (std::size_t at = first + 2; at < first + 6; ++at) {
            for (std::size_t k = 0; k < 4; ++k) {
                if (same(walked.atoms[at].position, bridge.hydrogens.H[k])) {
                    b.H[k] = at;
                }
            }
        }
        walked.bridges.push_back(b);
    }
};

}  // namespace

WalkedCrown walk_whole(const Crown& crown) {
    WalkedCrown walked;
    walk(crown, Recorder{walked});
    return walked;
}

std::vector<std::string> symbols_of(const WalkedCrown& walked) {
    std::vector<std::string> symbols;
    symbols.reserve(walked.atoms.size());
    for (const WalkedAtom& atom : walked.atoms) {
        symbols.push_back(atom.symbol);
    }
    return symbols;
}

}  // namespace qbv::test

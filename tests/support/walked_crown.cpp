#include "support/walked_crown.hpp"

#include <stdexcept>
#include <string_view>

namespace qbv::test {

namespace {

bool same(const Point3& a, const Point3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

struct Recorder {
    WalkedCrown& walked;
    std::string_view metal;

    void atom(std::string_view symbol, const Point3& position) {
        const std::size_t at = walked.atoms.size();
        walked.atoms.push_back({std::string(symbol), position});
        if (at == 0 && !metal.empty() && symbol == metal) {
            walked.metal = at;
            return;
        }
        if (symbol == kOxygen) {
            walked.oxygens.push_back(at);
        }
        if (symbol == kHydrogen) {
            if (walked.bridges.empty()) {
                throw std::logic_error("a hydrogen before any bridge");
            }
            WalkedBridge& b = walked.bridges.back();
            for (std::size_t k = 0; k < 4; ++k) {
                if (same(position, b.hydrogens.H[k])) {
                    b.H[k] = at;
                }
            }
        }
    }

    void bridge(const BridgeCarbons& carbons, const BridgeHydrogens& hydrogens) {
        const std::size_t n = walked.atoms.size();
        if (n < 2) {
            throw std::logic_error("a bridge before its carbons");
        }
        WalkedBridge b{
            carbons, hydrogens, kNowhere, kNowhere, {kNowhere, kNowhere, kNowhere, kNowhere}};
        for (const std::size_t at : {n - 2, n - 1}) {
            if (same(walked.atoms[at].position, carbons.Cm)) {
                b.Cm = at;
            }
            if (same(walked.atoms[at].position, carbons.Cn)) {
                b.Cn = at;
            }
        }
        walked.bridges.push_back(b);
    }
};

}  // namespace

WalkedCrown walk_whole(const Crown& crown) {
    WalkedCrown walked;
    walk(crown, Recorder{walked, crown.metal});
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

// Benchmark baseline, not the program: the same dialogue and the same model as qbv, written the
// straightforward way, every field by its own fprintf "%f" call on a default-buffered FILE. It
// trusts its input (a count above 1) and checks nothing; scripts/bench compares qbv with it.
#include <cstdio>

#include "app/dialogue.hpp"
#include "geometry/bridge.hpp"
#include "geometry/closing.hpp"
#include "geometry/hydrogens.hpp"
#include "geometry/ring.hpp"

namespace {

using namespace qbv;

void record(std::FILE* file, const char* symbol, const Point3& p) {
    std::fprintf(file, "%s \t", symbol);
    std::fprintf(file, "%f \t", p.x);
    std::fprintf(file, "%f \t", p.y);
    std::fprintf(file, "%f \n", p.z);
}

void bridge(std::FILE* file, const BridgeCarbons& c, const HydrogenArms& arms, bool closing) {
    record(file, "C", closing ? c.Cn : c.Cm);
    record(file, "C", closing ? c.Cm : c.Cn);
    const BridgeHydrogens h = bridge_hydrogens(c, arms);
    std::printf("yCm=%f \t", c.Cm.y);
    std::printf("xCm=%f \t", c.Cm.x);
    std::printf("omega=%f \n", h.omega);
    std::printf("yCn=%f \t", c.Cn.y);
    std::printf("xCn=%f \t", c.Cn.x);
    std::printf("chi=%f \n", h.chi);
    for (const Point3& hydrogen : h.H) {
        record(file, "H", hydrogen);
    }
}

}  // namespace

int main() {
    std::printf("%.*s", static_cast<int>(kBanner.size()), kBanner.data());
    std::printf("%.*s", static_cast<int>(kCountPrompt.size()), kCountPrompt.data());
    std::fflush(stdout);
    float count = 0;
    if (std::scanf("%f", &count) != 1) {
        return 1;
    }
    std::FILE* file = std::fopen("001.xyz", "w");
    std::printf("%.*s", static_cast<int>(kMetalPrompt.size()), kMetalPrompt.data());
    std::fflush(stdout);
    char answer[256] = {};
    if (std::scanf("%255s", answer) != 1) {
        return 1;
    }
    if (answer[0] == 'y') {
        std::printf("%.*s", static_cast<int>(kSymbolPrompt.size()), kSymbolPrompt.data());
        std::fflush(stdout);
        char metal[4] = {};
        if (std::scanf("%3s", metal) != 1) {
            return 1;
        }
        std::printf("%s", metal);
        record(file, metal, {0.0, 0.0, 0.0});
    }
    const double c = count;
    const HydrogenArms loop_arms = hydrogen_arms(H_TILT_LOOP, H_SPREAD_LOOP);
    for (int i = 1; static_cast<double>(i) <= c; ++i) {
        const Ring ring(c);
        const Point3 oxygen = ring.point(i);
        record(file, "O", oxygen);
        if (i >= 2) {
            bridge(file, bridge_carbons(ring.point(i - 1), oxygen), loop_arms, false);
        }
    }
    bridge(file, closing_carbons(Ring(c), c), hydrogen_arms(H_TILT_CLOSE, H_SPREAD_CLOSE), true);
    std::fclose(file);
    return 0;
}

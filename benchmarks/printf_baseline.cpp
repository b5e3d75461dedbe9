// Benchmark baseline, not the program: the same dialogue and the same model as qbv, written the
// straightforward way, every field by its own fprintf "%f" call on a default-buffered FILE. It
// trusts its input (a count above 1) and checks nothing; scripts/bench compares qbv with it.
#include <cstdio>
#include <string_view>

#include "dialogue/questions.hpp"
#include "geometry/crown.hpp"
#include "output/element_symbol.hpp"
#include "run/version.hpp"

namespace {

using namespace qbv;

void record(std::FILE* file, std::string_view symbol, const Point3& p) {
    std::fprintf(file, "%.*s \t", static_cast<int>(symbol.size()), symbol.data());
    std::fprintf(file, "%f \t", p.x);
    std::fprintf(file, "%f \t", p.y);
    std::fprintf(file, "%f \n", p.z);
}

// The crown's atoms and bridges, each field by its own call.
struct PrintfWriter {
    std::FILE* file;

    void metal(std::string_view symbol) const { record(file, symbol, Point3{0.0, 0.0, 0.0}); }
    void oxygen(const Point3& p) const { record(file, kOxygen, p); }
    void bridge(const CrownBridge& b) const {
        record(file, kCarbon, b.first_carbon());
        record(file, kCarbon, b.second_carbon());
        trace(b.carbons, b.hydrogens);
        for (const Point3& hydrogen : b.hydrogens.H) {
            record(file, kHydrogen, hydrogen);
        }
    }
    static void trace(const BridgeCarbons& c, const BridgeHydrogens& h) {
        std::printf("yCm=%f \t", c.Cm.y);
        std::printf("xCm=%f \t", c.Cm.x);
        std::printf("omega=%f \n", h.omega);
        std::printf("yCn=%f \t", c.Cn.y);
        std::printf("xCn=%f \t", c.Cn.x);
        std::printf("chi=%f \n", h.chi);
    }
};

}  // namespace

int main() {
    std::printf("%.*s", static_cast<int>(kBanner.size()), kBanner.data());
    std::printf("%.*s", static_cast<int>(row_of(Question::count).prompt.size()),
                row_of(Question::count).prompt.data());
    std::fflush(stdout);
    float count = 0;
    if (std::scanf("%f", &count) != 1) {
        return 1;
    }
    std::FILE* file = std::fopen("001.xyz", "w");
    std::printf("%.*s", static_cast<int>(row_of(Question::metal).prompt.size()),
                row_of(Question::metal).prompt.data());
    std::fflush(stdout);
    char answer[256] = {};
    if (std::scanf("%255s", answer) != 1) {
        return 1;
    }
    Crown crown{count, {}};
    if (answer[0] == 'y') {
        std::printf("%.*s", static_cast<int>(row_of(Question::symbol).prompt.size()),
                    row_of(Question::symbol).prompt.data());
        std::fflush(stdout);
        char metal[kMaxSymbolChars + 1] = {};
        if (std::scanf("%3s", metal) != 1) {
            return 1;
        }
        std::printf("%s", metal);
        crown.metal = metal;
    }
    walk(crown, PrintfWriter{file});
    std::fclose(file);
    return 0;
}

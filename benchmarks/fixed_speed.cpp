// Benchmark, not the program: the "%f" conversion of a large ring's own numbers by qbv's
// format_fixed, std::to_chars and snprintf, side by side, in nanoseconds per number. The numbers
// are every coordinate and trace value of one oxygen in kSampleEvery of a ring of the count given
// (10^6 by default), in file order; the three conversions are first checked to agree on each.
// Then the walk of the whole ring alone, every number computed and none converted, for what the
// geometry itself takes.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "geometry/crown.hpp"
#include "output/fixed.hpp"

namespace {

using namespace qbv;

// One oxygen in this many, with the bridge that follows it, gives its numbers. [oxygens]
constexpr long kSampleEvery = 8;
// Each conversion is timed this many times, in turns, and its fastest pass counts: on a shared
// machine the slower passes measure the other processes. [passes]
constexpr int kPasses = 7;
// The ring's geometry is timed this many times, and its fastest walk counts. [passes]
constexpr int kWalkPasses = 3;
// The text goes into a buffer of this size, started again when full, as the program's does.
// [bytes]
constexpr std::size_t kBufferSize = std::size_t{1} << 16;

struct SampleCollector {
    std::vector<double>* values;
    long oxygens = 0;

    bool sampled() const { return oxygens % kSampleEvery == 0; }
    void point(const Point3& p) const {
        if (sampled()) {
            values->insert(values->end(), {p.x, p.y, p.z});
        }
    }
    void metal(std::string_view /*symbol*/) const { point(Point3{0.0, 0.0, 0.0}); }
    void oxygen(const Point3& p) {
        ++oxygens;
        point(p);
    }
    void bridge(const CrownBridge& b) const {
        const BridgeCarbons& c = b.carbons;
        const BridgeHydrogens& h = b.hydrogens;
        point(b.first_carbon());
        point(b.second_carbon());
        if (sampled()) {
            values->insert(values->end(), {c.Cm.y, c.Cm.x, h.omega, c.Cn.y, c.Cn.x, h.chi});
        }
        for (const Point3& hydrogen : h.H) {
            point(hydrogen);
        }
    }
};

// Adds up every number of the crown: its geometry alone, with nothing converted or written.
struct NumberSum {
    double sum = 0.0;

    void add(const Point3& p) { sum += p.x + p.y + p.z; }
    void metal(std::string_view /*symbol*/) { add(Point3{0.0, 0.0, 0.0}); }
    void oxygen(const Point3& p) { add(p); }
    void bridge(const CrownBridge& b) {
        const BridgeCarbons& c = b.carbons;
        const BridgeHydrogens& h = b.hydrogens;
        add(b.first_carbon());
        add(b.second_carbon());
        sum += c.Cm.y + c.Cm.x + h.omega + c.Cn.y + c.Cn.x + h.chi;
        for (const Point3& hydrogen : h.H) {
            add(hydrogen);
        }
    }
};

char* with_qbv(char* out, double value) {
    return format_fixed(out, value);
}

char* with_to_chars(char* out, double value) {
    constexpr int kDecimals = 6;
    return std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, kDecimals).ptr;
}

char* with_snprintf(char* out, double value) {
    const int size = std::snprintf(out, kMaxFixedChars, "%f", value);
    return out + (size > 0 ? size : 0);
}

using Conversion = char* (*)(char*, double);

// Converts every value into the buffer once, and returns the seconds it took; sum collects the
// sizes, so that no conversion can be left out.
double time_pass(Conversion convert, const std::vector<double>& values, char* buffer,
                 std::size_t& sum) {
    const auto start = std::chrono::steady_clock::now();
    char* out = buffer;
    for (const double value : values) {
        if (out > buffer + kBufferSize - kMaxFixedChars) {
            sum += static_cast<std::size_t>(out - buffer);
            out = buffer;
        }
        out = convert(out, value);
    }
    sum += static_cast<std::size_t>(out - buffer);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

}  // namespace

int main(int argc, char** argv) {
    constexpr float kDefaultCount = 1e6F;
    const float count = argc > 1 ? std::strtof(argv[1], nullptr) : kDefaultCount;
    std::vector<double> values;
    walk(Crown{count, {}}, SampleCollector{&values});

    const Conversion conversions[] = {with_qbv, with_to_chars, with_snprintf};
    const char* const names[] = {"qbv format_fixed", "std::to_chars", "snprintf"};
    constexpr int kConversions = 3;
    for (const double value : values) {
        char texts[kConversions][kMaxFixedChars];
        const std::string_view ours(texts[0],
                                    static_cast<std::size_t>(with_qbv(texts[0], value) - texts[0]));
        for (int k = 1; k < kConversions; ++k) {
            const std::string_view theirs(
                texts[k], static_cast<std::size_t>(conversions[k](texts[k], value) - texts[k]));
            if (theirs != ours) {
                std::fprintf(stderr, "fixed_speed: %a gives %.*s, but %s %.*s\n", value,
                             static_cast<int>(ours.size()), ours.data(), names[k],
                             static_cast<int>(theirs.size()), theirs.data());
                return 1;
            }
        }
    }

    std::vector<char> buffer(kBufferSize);
    double best[kConversions];
    std::fill(best, best + kConversions, 1e300);
    std::size_t sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int k = 0; k < kConversions; ++k) {
            best[k] = std::min(best[k], time_pass(conversions[k], values, buffer.data(), sum));
        }
    }
    double walk_seconds = 1e300;
    double total = 0.0;
    for (int pass = 0; pass < kWalkPasses; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        NumberSum numbers;
        walk(Crown{count, {}}, numbers);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        walk_seconds = std::min(walk_seconds, spent.count());
        total += numbers.sum;
    }
    std::printf("geometry alone, the whole ring walked and nothing converted: %.3f s (sum %g)\n",
                walk_seconds, total);

    constexpr double kNanosecondsPerSecond = 1e9;
    std::printf("%zu numbers of a ring of %.0f oxygens, %zu bytes of text a pass\n", values.size(),
                static_cast<double>(count), sum / static_cast<std::size_t>(kPasses * kConversions));
    for (int k = 0; k < kConversions; ++k) {
        std::printf("%-17s %6.2f ns per number\n", names[k],
                    best[k] * kNanosecondsPerSecond / static_cast<double>(values.size()));
    }
    return 0;
}

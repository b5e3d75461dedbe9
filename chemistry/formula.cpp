#include "chemistry/formula.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chemistry/elements.hpp"
#include "failure/failure.hpp"

namespace qbv {

namespace {

// Longest count "%g" writes: a sign, six digits, a point and an exponent such as "e+06". [bytes]
constexpr std::size_t kCountChars = 16;

// A symbol and its count as a formula writes them: the count only when above one.
std::string formula_part(const std::pair<std::string, std::size_t>& atoms) {
    return atoms.first + (atoms.second > 1 ? std::to_string(atoms.second) : std::string());
}

// The metal as a name shows it: an element's symbol as it stands, anything else quoted.
std::string shown_metal(const std::string& metal) {
    return is_element_symbol(metal) ? metal : quoted_token(metal);
}

}  // namespace

std::string AtomTally::formula() const {
    std::vector<std::pair<std::string, std::size_t>> elements;
    std::string others;
    for (const Count& counted : counts_) {
        if (is_element_symbol(counted.symbol)) {
            elements.emplace_back(counted.symbol, counted.atoms);
        } else {
            others += " + " + (counted.atoms > 1 ? std::to_string(counted.atoms) + " " : "") +
                      quoted_token(counted.symbol);
        }
    }
    const bool carbon = std::any_of(elements.begin(), elements.end(),
                                    [](const auto& atoms) { return atoms.first == "C"; });
    // Hill order: with carbon, C first and H second; the rest, or all without carbon, by symbol.
    const auto rank = [carbon](const std::string& symbol) {
        if (carbon && symbol == "C") {
            return 0;
        }
        return carbon && symbol == "H" ? 1 : 2;
    };
    std::sort(elements.begin(), elements.end(), [&rank](const auto& a, const auto& b) {
        return rank(a.first) != rank(b.first) ? rank(a.first) < rank(b.first) : a.first < b.first;
    });
    std::string formula;
    for (const auto& atoms : elements) {
        formula += formula_part(atoms);
    }
    return formula + others;
}

std::string molecule_name(const Crown& crown) {
    const double count = crown.count;
    const double whole = std::floor(count);
    const auto oxygens = static_cast<long>(whole);
    const std::string metal = crown.metal.empty() ? "" : shown_metal(crown.metal);
    if (whole != count) {
        const std::string chain = oxygens == 1
                                      ? "an open chain of one oxygen"
                                      : "an open chain of " + std::to_string(oxygens) + " oxygens";
        return metal.empty() ? chain : chain + " with " + metal;
    }
    const std::string ring = ring_name(crown);
    return metal.empty() ? ring : ring + " around " + metal;
}

std::string ring_name(const Crown& crown) {
    const double count = crown.count;
    if (std::floor(count) != count) {
        return {};
    }
    const std::size_t oxygens = oxygen_count(crown);
    // Two -O-CH2-CH2- units close the six-membered ring known by its own name.
    return oxygens == 2 ? "1,4-dioxane"
                        : std::to_string(3 * oxygens) + "-crown-" + std::to_string(oxygens);
}

std::string model_file_name(const Crown& crown, std::string_view extension) {
    std::string name = ring_name(crown);
    if (name.empty()) {
        char count[kCountChars];
        (void)std::snprintf(count, sizeof count, "%g", static_cast<double>(crown.count));
        name = "open-chain-" + std::string(count);
    }
    if (!crown.metal.empty()) {
        name += '_';
        for (const char c : crown.metal) {
            const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '-';
            name += kept ? c : '_';
        }
    }
    return name + std::string(extension);
}

AtomTally tally_of(const Crown& crown) {
    AtomTally tally;
    if (!crown.metal.empty()) {
        tally.add(crown.metal);
    }
    const std::size_t oxygens = oxygen_count(crown);
    tally.add(kOxygen, oxygens);
    tally.add(kCarbon, 2 * oxygens);
    tally.add(kHydrogen, 4 * oxygens);
    return tally;
}

}  // namespace qbv

// The molecule as a chemist writes it: its formula in Hill order and its name, for the closing
// line that tells what was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/crown.hpp"

namespace qbv {

// Atoms counted by their symbol as written. Counting costs a few comparisons of whole numbers.
class AtomTally {
public:
    void add(std::string_view symbol, std::size_t atoms = 1) {
        total_ += atoms;
        const std::uint32_t key = key_of(symbol);
        for (Count& counted : counts_) {
            // cppcheck-suppress useStlAlgorithm ; a plain loop on every atom's path
            if (counted.key == key && (key != kLongKey || counted.symbol == symbol)) {
                counted.atoms += atoms;
                return;
            }
        }
        counts_.push_back({key, std::string(symbol), atoms});
    }
    std::size_t total() const { return total_; }

    // The molecular formula in Hill order: C, then H, then the other elements alphabetically
    // (all alphabetically without carbon). A metal symbol that is no element's is shown after
    // it, quoted, as "C12H24O6 + 'K+'".
    std::string formula() const;

private:
    struct Count {
        std::uint32_t key;
        std::string symbol;
        std::size_t atoms;
    };
    // What a symbol of more than kShortBytes bytes has for its key: such symbols are told apart by
    // their text.
    static constexpr std::uint32_t kLongKey = 0;
    // Symbols up to this long are told apart by their key alone: every element's is. [bytes]
    static constexpr std::size_t kShortBytes = 3;
    // A short symbol as one number: its length in the low byte, its bytes above, so that two short
    // symbols have the same key exactly when they are the same text.
    static std::uint32_t key_of(std::string_view symbol) {
        if (symbol.size() > kShortBytes) {
            return kLongKey;
        }
        auto key = static_cast<std::uint32_t>(symbol.size());
        for (std::size_t i = 0; i < symbol.size(); ++i) {
            key |= std::uint32_t{static_cast<unsigned char>(symbol[i])} << (8 * (i + 1));
        }
        return key;
    }

    std::vector<Count> counts_;  // in the order first met
    std::size_t total_ = 0;
};

// The atoms of a crown's model, counted by the symbols its file writes: the metal as typed, and
// two carbons and four hydrogens for each oxygen.
AtomTally tally_of(const Crown& crown);

// The molecule a crown builds, as chemists name it: "18-crown-6 around K", "1,4-dioxane", or
// for a count that is no whole number "an open chain of 4 oxygens".
std::string molecule_name(const Crown& crown);

// The ring a whole count closes, without its metal: "18-crown-6", "1,4-dioxane"; empty for a
// count that is no whole number, whose chain stays open.
std::string ring_name(const Crown& crown);

// The name of a file of the molecule, safe on every file system whatever symbol was typed: the
// ring's name, or for a ring left open "open-chain-" and the count to six significant digits;
// then "_" and the metal's symbol, each character that is no letter, digit, "+" or "-" written
// "_"; then extension (".mol"): "18-crown-6_K.mol", "open-chain-4.5_Na.xyz".
std::string model_file_name(const Crown& crown, std::string_view extension);

}  // namespace qbv

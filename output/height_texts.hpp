// The heights of a model's atoms, each converted once: the ring lies in one plane and every
// hydrogen stands at one of its bridge's few heights above or below it, so that a model of any
// size has only a handful of different z values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "output/fixed.hpp"

namespace qbv {

class HeightTexts {
public:
    // Writes "%f" of z at out, as format_fixed does and with the same room, and returns the end:
    // copied from the text of an earlier height of the same bits where one is kept.
    char* put(char* out, double z) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &z, sizeof bits);
        for (std::size_t k = 0; k < kept_; ++k) {
            if (heights_[k].bits == bits) {
                std::memcpy(out, heights_[k].text, kMaxShortNumberChars);
                return out + heights_[k].size;
            }
        }
        char* const end = format_fixed(out, z);
        const auto size = static_cast<std::size_t>(end - out);
        if (size <= kMaxShortNumberChars) {
            Height& height = heights_[kept_ < kHeights ? kept_++ : next_++ % kHeights];
            height.bits = bits;
            std::memcpy(height.text, out, size);
            height.size = size;
        }
        return end;
    }

private:
    // Heights kept: the plane and the two heights of each of the two kinds of bridge, with room
    // for the metal's. [heights]
    static constexpr std::size_t kHeights = 6;
    struct Height {
        std::uint64_t bits = 0;  // of the double, so that -0.0 and 0.0 are two heights
        char text[kMaxShortNumberChars] = {};
        std::size_t size = 0;
    };
    Height heights_[kHeights];
    std::size_t kept_ = 0;  // heights kept, filled from the first
    std::size_t next_ = 0;  // once all are kept, which is replaced next, in turn
};

}  // namespace qbv

// An element's symbol as a record of the coordinate file holds it: a few letters, kept in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "failure/failure.hpp"

namespace qbv {

// Longest element symbol: no element's is longer, the provisional ones such as Uue included; the
// dialogue accepts no longer one for the central metal. [characters]
constexpr std::size_t kMaxSymbolChars = 3;

// At most kMaxSymbolChars bytes, copied into the symbol itself, so that a record's line is
// always short enough to be formatted in one piece. Made from a longer text, it throws Failure.
class ElementSymbol {
public:
    explicit ElementSymbol(std::string_view text) : size_(text.size()) {
        if (text.size() > kMaxSymbolChars) {
            throw Failure("an element symbol has at most " + std::to_string(kMaxSymbolChars) +
                          " characters, got " + std::to_string(text.size()));
        }
        text.copy(bytes_, text.size());
    }

    // The kMaxSymbolChars bytes kept, of which the first size() are the symbol and the rest 0.
    const char* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {bytes_, size_}; }

private:
    char bytes_[kMaxSymbolChars] = {};
    std::size_t size_;
};

}  // namespace qbv

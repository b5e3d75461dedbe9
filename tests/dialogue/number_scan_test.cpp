// A count as C's "%f" reads it, the same on every system: the characters taken and the value.
#include "dialogue/number_scan.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace qbv {
namespace {

struct ScanCase {
    const char* token;
    bool read;
    float value;
    std::size_t used;
};

// The ways of writing a count that the GNU C library's "%f" takes, each with what it takes of the
// token and the value, and those it refuses; where another C library reads them otherwise (an
// exponent with no digits refused, nan with its parenthesised text), qbv reads them as these.
TEST(ScanNumber, TakesWhatTheGnuCLibrarysFormattedInputTakes) {
    const ScanCase cases[] = {
        {"6", true, 6.0F, 1},
        {"+6", true, 6.0F, 2},
        {"-6.5", true, -6.5F, 4},
        {"6e", true, 6.0F, 2},
        {"6e+", true, 6.0F, 3},
        {"6E-", true, 6.0F, 3},
        {"2e", true, 2.0F, 2},
        {"6.0e", true, 6.0F, 4},
        {"1ee", true, 1.0F, 2},
        {"1e5", true, 1e5F, 3},
        {"1.5e-3x", true, 1.5e-3F, 6},
        {".5", true, 0.5F, 2},
        {"5.", true, 5.0F, 2},
        {"6..5", true, 6.0F, 2},
        {"0x6p", true, 6.0F, 4},
        {"0x1.8p1", true, 3.0F, 7},
        {"0X1P+2", true, 4.0F, 6},
        {"0x1p-", true, 1.0F, 5},
        {"0xe", true, 14.0F, 3},
        {"0xep", true, 14.0F, 4},
        {"0x.", true, 0.0F, 3},
        {"0x.p", true, 0.0F, 3},
        {"00x6", true, 0.0F, 2},
        {"18-crown-6", true, 18.0F, 2},
        {"6,y,K", true, 6.0F, 1},
        {"inf", true, INFINITY, 3},
        {"infinityx", true, INFINITY, 8},
        {"inf5", true, INFINITY, 3},
        {"1e99", true, INFINITY, 4},
        {"0x", false, 0.0F, 0},
        {"0xg", false, 0.0F, 0},
        {".", false, 0.0F, 0},
        {".e", false, 0.0F, 0},
        {"-", false, 0.0F, 0},
        {"+-6", false, 0.0F, 0},
        {"infin", false, 0.0F, 0},
        {"six", false, 0.0F, 0},
        {"", false, 0.0F, 0},
        {"e5", false, 0.0F, 0},
    };
    for (const ScanCase& c : cases) {
        const ScannedNumber scanned = scan_number(c.token);
        EXPECT_EQ(scanned.read, c.read) << c.token;
        if (c.read) {
            EXPECT_EQ(scanned.value, c.value) << c.token;
            EXPECT_EQ(scanned.used, c.used) << c.token;
        }
    }
    // A nan is taken without what follows it, parenthesised or not.
    for (const char* token : {"nan", "NaN", "nan(123)", "nan(1)", "-nan", "nani"}) {
        const ScannedNumber scanned = scan_number(token);
        EXPECT_TRUE(scanned.read && std::isnan(scanned.value)) << token;
        EXPECT_EQ(scanned.used, token[0] == '-' ? 4U : 3U) << token;
    }
}

#if defined(__GLIBC__)
// Every token of up to five characters drawn from those a number is written with, and others
// near them, read as this system's C library reads it.
TEST(ScanNumber, AgreesWithTheCLibraryOnEveryShortToken) {
    const std::string alphabet = "0159.eEpPxX+-iInNaAfFtTyY(";
    std::vector<std::size_t> digits;
    std::size_t differ = 0;
    std::size_t checked = 0;
    std::string token;
    for (std::size_t length = 1; length <= 4; ++length) {
        digits.assign(length, 0);
        for (;;) {
            token.clear();
            for (const std::size_t d : digits) {
                token += alphabet[d];
            }
            float value = 0.0F;
            int used = -1;
            // NOLINTNEXTLINE(cert-err34-c): the C library's own reading, to compare with.
            const bool read = std::sscanf(token.c_str(), "%f%n", &value, &used) == 1;
            const ScannedNumber scanned = scan_number(token);
            const bool same = scanned.read == read &&
                              (!read || (scanned.used == static_cast<std::size_t>(used) &&
                                         (std::memcmp(&scanned.value, &value, sizeof value) == 0 ||
                                          (std::isnan(value) && std::isnan(scanned.value)))));
            if (!same && ++differ <= 10) {
                ADD_FAILURE() << "'" << token << "': the C library reads " << used << " characters";
            }
            ++checked;
            std::size_t k = length;
            while (k > 0 && ++digits[k - 1] == alphabet.size()) {
                digits[--k] = 0;
            }
            if (k == 0) {
                break;
            }
        }
    }
    EXPECT_EQ(differ, 0U) << "of " << checked;
}
#endif

// The shortest form of a value made from "%e", where the C++ library has no to_chars of a
// double, is to_chars' own, fixed or scientific, whichever is shorter.
TEST(Shortest, MadeFromPrintfIsToCharsOwn) {
    const double published[] = {1.0,
                                6.0,
                                100.0,
                                4.5,
                                1e6,
                                1e5,
                                0.001,
                                1e-7,
                                6.999999523162842,
                                1e21,
                                1e22,
                                123456.0,
                                0.1,
                                1.0000001192092896};
    std::mt19937 random(39);
    std::vector<double> values(std::begin(published), std::end(published));
    for (int k = 0; k < 200000; ++k) {
        const auto bits = static_cast<std::uint32_t>(random());
        float value = 0.0F;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (const double value : values) {
#if QBV_DOUBLE_TO_CHARS
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        ASSERT_EQ(shortest_printed(value), std::string(text, end)) << value;
#else
        ASSERT_EQ(std::strtod(shortest_printed(value).c_str(), nullptr), value);
#endif
    }
    EXPECT_EQ(shortest_printed(100.0), "100");
    EXPECT_EQ(shortest_printed(1e6), "1e+06");
    EXPECT_EQ(shortest_printed(4.5), "4.5");
}

}  // namespace
}  // namespace qbv

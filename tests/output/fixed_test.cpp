#include "output/fixed.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "geometry/bridge.hpp"
#include "geometry/crown.hpp"
#include "geometry/hydrogens.hpp"
#include "geometry/ring.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

std::string fixed(double value) {
    char text[kMaxFixedChars];
    return std::string(text, format_fixed(text, value));
}

TEST(FormatFixed, PrintsLikePrintfIncludingSignedZeroAndTies) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {-1e-10, "-0.000000"},
        {2.5e-10, "0.000000"},
        {1.979899, "1.979899"},
        {-2.368128, "-2.368128"},
        {0.0078125, "0.007812"},
        {-0.0078125, "-0.007812"},
        {0.0234375, "0.023438"},
        {1.5078125, "1.507812"},
        {0.9999995, "1.000000"},
        {0.99999949, "0.999999"},
        {445633.1234565, "445633.123457"},
        {1e6, "1000000.000000"},
        {3.1415926535, "3.141593"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixed(c.value), c.text) << c.text;
        EXPECT_EQ(fixed(c.value), test::printf_fixed(c.value)) << c.text;
    }
}

// The C library this program is built with rounds an exact tie to even, like glibc and MinGW's
// own printf; the C runtimes of Wine and older Windows round it up (0.007813).
TEST(FormatFixed, CLibraryRoundsExactTiesToEven) {
    EXPECT_EQ(test::printf_fixed(0.0078125), "0.007812");
    EXPECT_EQ(test::printf_fixed(-0.0234375), "-0.023438");
}

// The conversion against the C library's "%f" on well over a million values of every kind that
// matters: random doubles of every size, values on and within 1e-7 of a rounding tie, tiny
// residues of both signs, signed zeros and subnormals, and every number of a 10^4-oxygen model.
class FormatFixedAgainstPrintf : public testing::Test {
protected:
    void expect_same(double value) {
        ++compared_;
        const std::string ours = fixed(value);
        const std::string theirs = test::printf_fixed(value);
        if (ours != theirs && ++mismatches_ <= 10) {
            ADD_FAILURE() << std::hexfloat << value << ": " << ours << " but printf gives "
                          << theirs;
        }
    }
    void TearDown() override { EXPECT_EQ(mismatches_, 0) << "of " << compared_ << " values"; }

    std::mt19937_64 random_{20261222};
    long compared_ = 0;
    long mismatches_ = 0;
};

TEST_F(FormatFixedAgainstPrintf, RandomDoublesOfEverySize) {
    std::uniform_int_distribution<std::uint64_t> any_bits;
    std::uniform_real_distribution<double> exponent(-45.0, 45.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 150000; ++k) {
        const std::uint64_t bits = any_bits(random_);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            expect_same(value);
        }
        expect_same(unit(random_) * std::exp2(exponent(random_)));
    }
    EXPECT_GT(compared_, 250000);
}

TEST_F(FormatFixedAgainstPrintf, OnAndNearRoundingTies) {
    std::uniform_int_distribution<std::int64_t> millionths(-5000000000000, 5000000000000);
    std::uniform_real_distribution<double> offset(-1e-7, 1e-7);
    for (int k = 0; k < 100000; ++k) {
        const double tie = (static_cast<double>(millionths(random_)) + 0.5) * 1e-6;
        expect_same(tie);
        expect_same(std::nextafter(tie, 1e300));
        expect_same(std::nextafter(tie, -1e300));
        expect_same(tie + offset(random_));
    }
    // Exact ties: an odd number of 2^-7 is a whole number of millionths and a half.
    std::uniform_int_distribution<std::int64_t> odd(-(std::int64_t{1} << 38),
                                                    std::int64_t{1} << 38);
    for (int k = 0; k < 100000; ++k) {
        expect_same(static_cast<double>(2 * odd(random_) + 1) / 128.0);
    }
}

// Numbers below 2^32 are converted from their product with 10^6 in double arithmetic, and those
// whose product is a whole number of millionths and a half another way: the 64 doubles on either
// side of ties from the smallest to the largest, values within a few thousandths of a millionth
// of a tie, and values around 2^32, where the product takes its last bit.
TEST_F(FormatFixedAgainstPrintf, AroundTheTiesOfTheDoubleProduct) {
    for (const double tie : {0.5, 1.5, 2.5, 7812.5, 999999.5, 1000000.5, 445633824121.5,
                             1099511627775.5, 4294967295999999.5}) {
        double below = tie / 1e6;
        double above = below;
        for (int k = 0; k < 64; ++k) {
            expect_same(below);
            expect_same(-above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
    }
    std::uniform_int_distribution<std::int64_t> millionths(0, (std::int64_t{1} << 32) * 1000000);
    std::uniform_real_distribution<double> from_tie(-4.0 / 1024, 4.0 / 1024);  // [millionths]
    std::bernoulli_distribution negative;
    for (int k = 0; k < 1000000; ++k) {
        const double value =
            (static_cast<double>(millionths(random_) >> (k % 32)) + 0.5 + from_tie(random_)) / 1e6;
        expect_same(negative(random_) ? -value : value);
    }
    const double limit = std::exp2(32.0);
    std::uniform_real_distribution<double> near_limit(-2.0, 2.0);
    for (int k = 0; k < 100000; ++k) {
        expect_same(limit + near_limit(random_));
        expect_same(-(limit + near_limit(random_) * 1e-6));
    }
    EXPECT_GT(compared_, 1200000);
}

TEST_F(FormatFixedAgainstPrintf, ResiduesZerosAndSubnormals) {
    std::uniform_real_distribution<double> exponent(-1074.0, -12.0);
    for (int k = 0; k < 100000; ++k) {
        const double residue = std::exp2(exponent(random_));
        expect_same(residue);
        expect_same(-residue);
    }
    for (const double value :
         {0.0, -0.0, 5e-7, -5e-7, 4.9999999999999998e-7, std::numeric_limits<double>::denorm_min(),
          -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
          4294967295.9999995, 4294967296.0, 999999.9999995, 0.9999995}) {
        expect_same(value);
    }
}

TEST_F(FormatFixedAgainstPrintf, EveryNumberOfATenThousandOxygenModel) {
    const double count = 10000;
    const Ring ring(count, OO_DIST);
    const CarbonOffsets offsets = carbon_offsets(CO_BOND, BRIDGE_ANGLE);
    const HydrogenArms arms = hydrogen_arms(CH_BOND, H_TILT_LOOP, H_SPREAD_LOOP);
    const auto expect_point = [this](const Point3& p) {
        expect_same(p.x);
        expect_same(p.y);
        expect_same(p.z);
    };
    for (int i = 1; i <= 10000; ++i) {
        const Point3 oxygen = ring.point(i);
        expect_point(oxygen);
        const BridgeCarbons carbons = i == 1 ? closing_carbons(ring, count, offsets)
                                             : bridge_carbons(ring.point(i - 1), oxygen, offsets);
        const BridgeHydrogens h = bridge_hydrogens(carbons, arms);
        expect_point(carbons.Cm);
        expect_point(carbons.Cn);
        expect_same(h.omega);
        expect_same(h.chi);
        for (const Point3& hydrogen : h.H) {
            expect_point(hydrogen);
        }
    }
    EXPECT_EQ(compared_, 10000 * 23);
}

}  // namespace
}  // namespace qbv

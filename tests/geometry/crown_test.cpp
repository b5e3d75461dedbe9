#include "geometry/crown.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "support/bridge_checks.hpp"
#include "support/files.hpp"
#include "support/shapes.hpp"
#include "support/walked_crown.hpp"

namespace qbv {
namespace {

using test::distance;
using test::kNowhere;
using test::printed;
using test::Shape;

struct CountCase {
    float count;
    const char* metal;
    std::size_t atoms;
};

TEST(Crown, AtomCountIsSevenPerWholeOxygenAndOneForTheMetal) {
    const CountCase cases[] = {
        {2.0F, "", 14},      {4.0F, "Na", 29},       {4.5F, "", 28},       {4.5F, "Na", 29},
        {1.5F, "", 7},       {1.5F, "Ca", 8},        {1.00000012F, "", 7}, {6.99999952F, "K", 43},
        {1e6F, "", 7000000}, {1e6F, "Uue", 7000001},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(atom_count(Crown{c.count, c.metal}), c.atoms)
            << c.count << " oxygens, metal '" << c.metal << "'";
    }
}

TEST(Crown, WalkHandsOverAsManyAtomsAsItCounts) {
    for (const float count : {1.5F, 2.0F, 3.0F, 4.5F, 6.99999952F, 7.0F, 100.0F}) {
        for (const char* metal : {"", "K"}) {
            const Crown crown{count, metal};
            EXPECT_EQ(test::walk_whole(crown).atoms.size(), atom_count(crown)) << count << metal;
        }
    }
}

// The walk as a line of its events: the metal's symbol, each oxygen, and each bridge as "[C C |
// H H H H]", its carbons, where the trace goes, and its hydrogens, with "closing" and "open" for
// the bridge that closes the ring and one that leaves it open.
struct EventLine {
    std::string line;
    void add(const std::string& event) { line += (line.empty() ? "" : " ") + event; }
    void metal(std::string_view symbol) { add(std::string(symbol)); }
    void oxygen(const Point3& /*position*/) { add("O"); }
    void bridge(const CrownBridge& bridge) {
        add(std::string("[C C | H H H H]") + (bridge.closing ? " closing" : "") +
            (bridge.ring_open ? " open" : ""));
    }
};

struct OrderCase {
    float count;
    const char* metal;
    const char* events;
};

TEST(Crown, RecordsComeInFileOrderWithEachBridgeBetweenItsCarbonsAndHydrogens) {
    const OrderCase cases[] = {
        {2.0F, "", "O O [C C | H H H H] [C C | H H H H] closing"},
        {3.0F, "K", "K O O [C C | H H H H] O [C C | H H H H] [C C | H H H H] closing"},
        // A fractional count places its whole oxygens only, and its closing bridge leaves the
        // ring open; one between 1 and 2 places oxygen 1 and the closing bridge.
        {3.5F, "", "O O [C C | H H H H] O [C C | H H H H] [C C | H H H H] closing open"},
        {1.5F, "", "O [C C | H H H H] closing open"},
        {1.5F, "Ca", "Ca O [C C | H H H H] closing open"},
    };
    for (const OrderCase& c : cases) {
        EventLine events;
        walk(Crown{c.count, c.metal}, events);
        EXPECT_EQ(events.line, c.events) << c.count << " oxygens, metal '" << c.metal << "'";
    }
}

// The published model of four oxygens with sodium, record by record as "%f" prints it.
TEST(Crown, FourOxygensWithSodiumAreThePublishedModel) {
    const auto published = test::parse_records(test::fixture("count4_na.xyz"));
    ASSERT_TRUE(published);
    const test::WalkedCrown walked = test::walk_whole(Crown{4.0F, "Na"});
    ASSERT_EQ(walked.atoms.size(), published->size());
    for (std::size_t k = 0; k < published->size(); ++k) {
        EXPECT_EQ(walked.atoms[k].symbol, (*published)[k].symbol) << "record " << k + 1;
        EXPECT_EQ(printed(walked.atoms[k].position), printed((*published)[k].position))
            << "record " << k + 1;
    }
}

// Which atom each record is, from bonds alone: a loop bridge's first carbon is bonded to the
// previous oxygen, the closing bridge's first carbon to the direction of oxygen 1; H1 and H2 sit
// on Cm, H3 and H4 on Cn, the first of each pair above the ring plane. Each bridge has the
// model's lengths and angles, the loop bridges the loop's hydrogen angle pair and the closing
// bridge its own: the walk hands the model's constants to the geometry.
TEST(Crown, EachBridgeJoinsItsOxygensAndCarriesItsHydrogens) {
    struct BondCase {
        float count;
        const char* metal;
    };
    // Metals named like the ring's own atoms, too: they are still the metal.
    for (const BondCase c :
         {BondCase{3.0F, "K"}, BondCase{4.5F, "K"}, BondCase{5.0F, "H"}, BondCase{8.0F, "O"}}) {
        const float count = c.count;
        SCOPED_TRACE(std::to_string(count) + " oxygens, metal " + c.metal);
        const test::WalkedCrown walked = test::walk_whole(Crown{count, c.metal});
        const std::vector<test::WalkedAtom>& atoms = walked.atoms;
        ASSERT_EQ(walked.metal, 0U);
        ASSERT_EQ(atoms.front().symbol, c.metal);
        EXPECT_EQ(printed(atoms.front().position), "(0.000000, 0.000000, 0.000000)");
        const auto oxygens = static_cast<std::size_t>(count);
        ASSERT_EQ(walked.oxygens.size(), oxygens);
        ASSERT_EQ(walked.bridges.size(), oxygens);
        const Ring ring = test::ring_of(count, test::kModelLoop);
        for (std::size_t j = 0; j < oxygens; ++j) {
            const test::WalkedBridge& b = walked.bridges[j];
            const bool closing = j + 1 == oxygens;
            ASSERT_NE(b.Cm, kNowhere);
            ASSERT_NE(b.Cn, kNowhere);
            // The two records just before the bridge was handed over, Cn first when closing.
            const std::size_t first = closing ? b.Cn : b.Cm;
            EXPECT_EQ(closing ? b.Cm : b.Cn, first + 1);
            if (!closing) {
                EXPECT_EQ(first, walked.oxygens[j + 1] + 1) << "bridge " << j;
            }
            // P and Q: the oxygens either side in the loop; for the closing bridge the ring
            // point of index count and oxygen 1.
            const Point3 P = closing ? ring.point(count) : atoms[walked.oxygens[j]].position;
            const Point3 Q =
                closing ? atoms[walked.oxygens[0]].position : atoms[walked.oxygens[j + 1]].position;
            for (std::size_t k = 0; k < 4; ++k) {
                ASSERT_EQ(b.H[k], first + 2 + k) << "bridge " << j << ", H" << k + 1;
                EXPECT_EQ(atoms[b.H[k]].position.z > 0.0, k % 2 == 0);
            }
            SCOPED_TRACE("bridge " + std::to_string(j));
            const test::Bridge bridge{P,
                                      Q,
                                      atoms[b.Cm].position,
                                      atoms[b.Cn].position,
                                      {atoms[b.H[0]].position, atoms[b.H[1]].position,
                                       atoms[b.H[2]].position, atoms[b.H[3]].position}};
            // The closing bridge's oxygens are a turn apart in angle, so a few roundings of
            // 2 pi further from the exact points.
            test::expect_sound_bridge(bridge, closing ? test::kModelClosing : test::kModelLoop,
                                      {1e-8, 1e-6});
        }
    }
}

TEST(ClosingBridge, FourOxygens) {
    const BridgeCarbons b = closing_carbons(test::ring_of(4, test::kPublishedClosing), 4,
                                            test::offsets_of(test::kPublishedClosing));
    EXPECT_EQ(printed(b.Cn), "(1.448889, 2.368128, 0.000000)");
    EXPECT_EQ(printed(b.Cm), "(2.368128, 1.448889, 0.000000)");
}

// The published shape and one unlike it in every length and angle.
const Shape* const kShapes[] = {&test::kPublishedClosing, &test::kOther};

// For a whole count the bridge that closes the ring joins the last oxygen, at 360 degrees, to
// oxygen 1 a turn later, one step round: the polygon whose sides are the oxygens' distance. The
// model's turn falls short of a whole one by some 2e-10 rad, a few 1e-9 Å on a wide ring.
TEST(ClosingBridge, WholeCountJoinsTheLastOxygenToTheFirst) {
    for (const Shape* s : kShapes) {
        for (const double count : {3.0, 6.0, 11.0}) {
            SCOPED_TRACE(count);
            const BridgeCarbons closing =
                closing_carbons(test::ring_of(count, *s), count, test::offsets_of(*s));
            const double step = 360.0 / count * test::kDegree;
            const double radius = s->oo_dist / (2.0 * std::sin(step / 2.0));
            const Point3 last{radius, 0.0, 0.0};
            const Point3 first{radius * std::cos(step), radius * std::sin(step), 0.0};
            EXPECT_NEAR(distance(last, first), s->oo_dist, 1e-12);
            test::expect_sound_carbons(last, first, closing.Cm, closing.Cn, *s, {1e-8, 1e-6});
        }
    }
}

TEST(ClosingBridge, FractionalCountRunsFrom360To440Degrees) {
    // 4.5 oxygens: an 80° polygon; the bridge joins the points at 360° and at 440°, the
    // direction of oxygen 1, neither of them a written oxygen but for that direction.
    for (const Shape* s : kShapes) {
        const Ring ring = test::ring_of(4.5, *s);
        const BridgeCarbons b = closing_carbons(ring, 4.5, test::offsets_of(*s));
        const double radius = ring.radius;
        const Point3 P{radius, 0.0, 0.0};
        const Point3 Q{radius * std::cos(80.0 * test::kDegree),
                       radius * std::sin(80.0 * test::kDegree), 0.0};
        EXPECT_NEAR(distance(P, Q), s->oo_dist, 1e-8);
        test::expect_sound_carbons(P, Q, b.Cm, b.Cn, *s, {1e-8, 1e-6});
    }
}

TEST(ClosingBridge, CountBetweenOneAndTwoJoinsOxygenOneToItself) {
    // 1.5 oxygens: a 240° step; oxygen 1 at 240°, the bridge from 360° round to 600° = 240°.
    const test::WalkedCrown walked = test::walk_whole(Crown{1.5F, ""});
    ASSERT_EQ(walked.oxygens.size(), 1U);
    const Point3 oxygen = walked.atoms[0].position;
    EXPECT_NEAR(std::atan2(oxygen.y, oxygen.x) / test::kDegree, 240.0 - 360.0, 1e-7);
    EXPECT_NEAR(distance(oxygen, {0, 0, 0}), test::ring_of(1.5, test::kModelLoop).radius, 1e-12);
    EXPECT_EQ(oxygen.z, 0.0);
    ASSERT_EQ(walked.bridges.size(), 1U);
    const test::WalkedBridge& b = walked.bridges[0];
    EXPECT_NEAR(distance(walked.atoms[b.Cn].position, oxygen), CO_BOND, 1e-9);
}

}  // namespace
}  // namespace qbv

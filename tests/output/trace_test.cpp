#include "output/trace.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/model_file.hpp"
#include "app/stream_sink.hpp"
#include "output/coordinate_file.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

using test::printf_fixed;
using test::read_bytes;
using test::ScratchDir;
using test::text_mode;

// The trace of the first bridge of a four-oxygen ring, with the values its carbons and azimuths
// print as: y before x, Cm and omega first, each number followed by a space.
TEST(WriteTrace, TwoLinesYBeforeXCmFirst) {
    ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "trace.txt").string().c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    {
        StreamSink console_out(stream);
        TextSink console(console_out);
        BridgeCarbons carbons{{-1.448889, 2.368128, 0.0}, {-2.368128, 1.448889, 0.0}};
        BridgeHydrogens h{};
        h.omega = 2.119868;
        h.chi = 2.592521;
        write_trace(console, carbons, h);
        console.flush();
    }
    std::fclose(stream);
    EXPECT_EQ(test::read_bytes(dir / "trace.txt"),
              "yCm=2.368128 \txCm=-1.448889 \tomega=2.119868 \n"
              "yCn=1.448889 \txCn=-2.368128 \tchi=2.592521 \n");
}

// A bridge's carbons at the edges of the conversion: a tie that rounds to even (2^-7), a
// negative number and a negative zero that round to "-0.000000", decimals that round up into
// the whole part, the largest numbers of the short form and those past it, of any length.
struct CarbonCase {
    const char* name;
    BridgeCarbons carbons;
};
const CarbonCase kCarbonCases[] = {
    {"ties_and_negative_zero", {{0.0078125, -4e-7, 0.0}, {999999.9999995, -0.0, 0.0}}},
    {"ties_either_way", {{-0.0078125, 0.0234375, 0.0}, {1.0078125, 0.0, 0.0}}},
    {"rounding_up", {{0.9999995, -999999.9999995, 0.0}, {99999999.9999995, 9.9999995, 0.0}}},
    {"longest_short", {{-99999999.0000005, 12345678.5, 0.0}, {-1e8, 1e8 - 1e-6, 0.0}}},
    {"long", {{1234567890123.25, -1e300, 0.0}, {4e-7, 445633.0000005, 0.0}}},
};

std::string carbon_line(const Point3& p) {
    return "C \t" + printf_fixed(p.x) + " \t" + printf_fixed(p.y) + " \t" + printf_fixed(p.z) +
           " \n";
}

std::string trace_of(const BridgeCarbons& c, const BridgeHydrogens& h) {
    return "yCm=" + printf_fixed(c.Cm.y) + " \txCm=" + printf_fixed(c.Cm.x) +
           " \tomega=" + printf_fixed(h.omega) + " \nyCn=" + printf_fixed(c.Cn.y) +
           " \txCn=" + printf_fixed(c.Cn.x) + " \tchi=" + printf_fixed(h.chi) + " \n";
}

// The file's two carbon lines and the trace share each of the carbons' x and y: both copies
// are the C library's text. Each bridge follows a filler record, again and again, so that the
// pair lands at every place of the file's buffer, across the point where it is first written
// out and enlarged too; every other bridge is written Cn first, as the closing one is.
TEST(WriteTrace, SharesEachCarbonNumberWithTheFile) {
    constexpr std::size_t kBridges = 3000;  // well past the first buffer's 64 KiB of file text
    ScratchDir dir;
    std::string file_text;
    std::string trace_text;
    std::FILE* stream = std::fopen((dir / "trace.txt").string().c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    {
        ReplacementFile target((dir / "001.xyz").string());
        ModelFile file_out(target);
        CoordinateFile file(file_out, (dir / "001.xyz").string());
        StreamSink console_out(stream);
        TextSink console(console_out);
        for (std::size_t k = 0; k < kBridges; ++k) {
            const BridgeCarbons& c = kCarbonCases[k % std::size(kCarbonCases)].carbons;
            BridgeHydrogens h{};
            h.omega = -0.0078125;
            h.chi = 3.1415926535;
            const bool cn_first = k % 2 == 1;
            const Point3& first = cn_first ? c.Cn : c.Cm;
            const Point3& second = cn_first ? c.Cm : c.Cn;
            file.write({"O", {0.5, -0.25, static_cast<double>(k)}});
            PlaneText texts[2];
            file.write_pair(ElementSymbol("C"), first, second, texts[0], texts[1]);
            write_trace(console, c, h, texts[cn_first ? 1 : 0], texts[cn_first ? 0 : 1]);
            file_text += "O \t0.500000 \t-0.250000 \t" + printf_fixed(static_cast<double>(k)) +
                         " \n" + carbon_line(first) + carbon_line(second);
            trace_text += trace_of(c, h);
        }
        console.flush();
        file.flush();
        file_out.commit();
    }
    std::fclose(stream);
    EXPECT_EQ(read_bytes(dir / "001.xyz"), text_mode(file_text));
    EXPECT_EQ(read_bytes(dir / "trace.txt"), trace_text);
}

// Each case on its own, so that a fault names its numbers.
TEST(WriteTrace, EachEdgeCaseAlone) {
    for (const CarbonCase& c : kCarbonCases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::FILE* stream = std::fopen((dir / "trace.txt").string().c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        BridgeHydrogens h{};
        {
            ReplacementFile target((dir / "001.xyz").string());
            ModelFile file_out(target);
            CoordinateFile file(file_out, (dir / "001.xyz").string());
            StreamSink console_out(stream);
            TextSink console(console_out);
            PlaneText texts[2];
            file.write_pair(ElementSymbol("C"), c.carbons.Cm, c.carbons.Cn, texts[0], texts[1]);
            write_trace(console, c.carbons, h, texts[0], texts[1]);
            console.flush();
            file.flush();
            file_out.commit();
        }
        std::fclose(stream);
        EXPECT_EQ(read_bytes(dir / "001.xyz"),
                  text_mode(carbon_line(c.carbons.Cm) + carbon_line(c.carbons.Cn)));
        EXPECT_EQ(read_bytes(dir / "trace.txt"), trace_of(c.carbons, h));
    }
}

// The longest symbol a record holds: its pair keeps the texts of its numbers all the same, and the
// lines and the trace come out whole.
TEST(WriteTrace, PairOfTheLongestSymbolKeepsItsTexts) {
    ScratchDir dir;
    std::FILE* stream = std::fopen((dir / "trace.txt").string().c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    const BridgeCarbons& c = kCarbonCases[0].carbons;
    BridgeHydrogens h{};
    {
        ReplacementFile target((dir / "001.xyz").string());
        ModelFile file_out(target);
        CoordinateFile file(file_out, (dir / "001.xyz").string());
        StreamSink console_out(stream);
        TextSink console(console_out);
        PlaneText texts[2];
        file.write_pair(ElementSymbol("Uue"), c.Cm, c.Cn, texts[0], texts[1]);
        EXPECT_EQ(std::string(texts[0].x.text, texts[0].x.size), printf_fixed(c.Cm.x));
        EXPECT_EQ(std::string(texts[1].y.text, texts[1].y.size), printf_fixed(c.Cn.y));
        write_trace(console, c, h, texts[0], texts[1]);
        console.flush();
        file.flush();
        file_out.commit();
    }
    std::fclose(stream);
    EXPECT_EQ(read_bytes(dir / "001.xyz"),
              text_mode("Uue \t" + printf_fixed(c.Cm.x) + " \t" + printf_fixed(c.Cm.y) +
                        " \t0.000000 \n" + "Uue \t" + printf_fixed(c.Cn.x) + " \t" +
                        printf_fixed(c.Cn.y) + " \t0.000000 \n"));
    EXPECT_EQ(read_bytes(dir / "trace.txt"), trace_of(c, h));
}

}  // namespace
}  // namespace qbv

#include "output/trace.hpp"

#include <cstddef>
#include <cstring>

#include "output/fixed.hpp"

namespace qbv {

namespace {

// Longest text of one bridge's two trace lines: six numbers and their labels. [bytes]
constexpr std::size_t kMaxTraceChars = 6 * kMaxFixedChars + 64;
static_assert(kMaxTraceChars <= TextSink::kMaxReserve, "a bridge's trace fits in one reserve");
static_assert(kMaxShortNumberChars <= kMaxFixedChars, "a short number's copy stays in the reserve");

// Writes the number's text at out, copied from the file's when it kept one, and returns the end.
// A short text moves in one copy of kMaxShortNumberChars, whose tail the next text overwrites.
char* put_number(char* out, const NumberText& text, double value) {
    if (text.size == 0) {
        return format_fixed(out, value);
    }
    if (text.size <= kMaxShortNumberChars) {
        std::memcpy(out, text.text, kMaxShortNumberChars);
    } else {
        std::memcpy(out, text.text, text.size);
    }
    return out + text.size;
}

}  // namespace

void write_trace(TextSink& console, const BridgeCarbons& carbons, const BridgeHydrogens& h) {
    write_trace(console, carbons, h, PlaneText{}, PlaneText{});
}

void write_trace(TextSink& console, const BridgeCarbons& carbons, const BridgeHydrogens& h,
                 const PlaneText& cm, const PlaneText& cn) {
    char* out = console.reserve(kMaxTraceChars);
    out = put_number(put(out, "yCm="), cm.y, carbons.Cm.y);
    out = put_number(put(out, " \txCm="), cm.x, carbons.Cm.x);
    out = format_fixed(put(out, " \tomega="), h.omega);
    out = put_number(put(out, " \nyCn="), cn.y, carbons.Cn.y);
    out = put_number(put(out, " \txCn="), cn.x, carbons.Cn.x);
    out = format_fixed(put(out, " \tchi="), h.chi);
    console.keep(put(out, " \n"));
}

}  // namespace qbv

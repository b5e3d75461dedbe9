#include "output/trace.hpp"

#include <cstddef>

#include "output/fixed.hpp"

namespace qbv {

namespace {

// Longest text of one bridge's two trace lines: six numbers and their labels. [bytes]
constexpr std::size_t kMaxTraceChars = 6 * kMaxFixedChars + 64;
static_assert(kMaxTraceChars <= TextSink::kMaxReserve, "a bridge's trace fits in one reserve");

}  // namespace

void write_trace(TextSink& console, const BridgeCarbons& carbons, const BridgeHydrogens& h) {
    char* out = console.reserve(kMaxTraceChars);
    out = format_fixed(put(out, "yCm="), carbons.Cm.y);
    out = format_fixed(put(out, " \txCm="), carbons.Cm.x);
    out = format_fixed(put(out, " \tomega="), h.omega);
    out = format_fixed(put(out, " \nyCn="), carbons.Cn.y);
    out = format_fixed(put(out, " \txCn="), carbons.Cn.x);
    out = format_fixed(put(out, " \tchi="), h.chi);
    console.commit(put(out, " \n"));
}

}  // namespace qbv

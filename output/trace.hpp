// The console trace of a bridge: two lines, each carbon's y and x and its azimuth seen from the
// ring axis, in radians.
#pragma once

#include "geometry/bridge.hpp"
#include "geometry/hydrogens.hpp"
#include "output/record_line.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// Appends "yCm=%f \txCm=%f \tomega=%f \n" and "yCn=%f \txCn=%f \tchi=%f \n": y before x, Cm
// and omega first, in a closing bridge too.
void write_trace(TextSink& console, const BridgeCarbons& carbons, const BridgeHydrogens& h);

// The same, with the carbons' x and y copied from the texts the coordinate file gave them, those
// that it kept, and only the others converted.
void write_trace(TextSink& console, const BridgeCarbons& carbons, const BridgeHydrogens& h,
                 const PlaneText& cm, const PlaneText& cn);

}  // namespace qbv

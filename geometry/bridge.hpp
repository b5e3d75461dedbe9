// The two carbons of the bridge between neighbouring oxygens P (previous) and Q (current).
#pragma once

#include "geometry/point.hpp"

namespace qbv {

// Where a bridge's carbons sit in the bridge frame, whose x axis points from Q to P and whose y
// axis is 90° counter-clockwise from it: Cn as seen from Q, Cm as seen from P. Fixed by the C–O
// bond and the bridge angle, so computed once for every bridge.
struct CarbonOffsets {
    Point3 Cm;  // [Å]
    Point3 Cn;  // [Å]
};

// Offsets of carbons co_bond [Å] from their oxygens, each C–O bond at bridge_angle [rad] to the
// O–O line, both on the y side of the frame: Cn leaning from Q towards P, Cm from P towards Q.
CarbonOffsets carbon_offsets(double co_bond, double bridge_angle);

struct BridgeCarbons {
    Point3 Cm;  // bonded to P
    Point3 Cn;  // bonded to Q
};

// Both carbons in the ring plane, on the same side of PQ (the outer side of a ring of three or
// more, whose oxygens run counter-clockwise), placed by the offsets turned with the frame.
BridgeCarbons bridge_carbons(const Point3& P, const Point3& Q, const CarbonOffsets& offsets);

}  // namespace qbv

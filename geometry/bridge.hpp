// The two carbons of the bridge between neighbouring oxygens P (previous) and Q (current).
#pragma once

#include "geometry/constants.hpp"

namespace qbv {

struct BridgeCarbons {
    Point3 Cm;  // bonded to P
    Point3 Cn;  // bonded to Q
};

// Both carbons in the ring plane, on the same side of PQ (the outer side of a ring of three or
// more), each CO_BOND from its oxygen at BRIDGE_ANGLE to the O–O line. The bridge frame's x axis
// points from Q to P, its y axis 90° counter-clockwise from it.
BridgeCarbons bridge_carbons(const Point3& P, const Point3& Q);

}  // namespace qbv

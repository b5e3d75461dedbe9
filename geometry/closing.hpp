// The bridge that closes the ring, from the point of real index count back round to the point
// of index count + 1, the direction of oxygen 1 one turn later.
#pragma once

#include "geometry/bridge.hpp"

namespace qbv {

// Carbons of the closing bridge for the count as read (widened from single precision) and the
// radius of the ring the loop built.
BridgeCarbons closing_carbons(double count, double radius);

}  // namespace qbv

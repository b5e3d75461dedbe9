// The bridge that closes the ring, from the point of real index count back round to the point
// of index count + 1, the direction of oxygen 1 one turn later.
#pragma once

#include "geometry/bridge.hpp"
#include "geometry/ring.hpp"

namespace qbv {

// Carbons of the closing bridge of the ring built for the count as read (widened from single
// precision).
BridgeCarbons closing_carbons(const Ring& ring, double count);

}  // namespace qbv

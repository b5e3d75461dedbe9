/*
 * Takes the ring's points at one full turn and one step beyond as an ordinary bridge's ends.
 */
#include "geometry/closing.hpp"

namespace qbv {

BridgeCarbons closing_carbons(const Ring& ring, double count) {
    const Point3 Q = ring.point(count + 1.0);
    const Point3 P = ring.point(count);
    return bridge_carbons(P, Q);
}

}  // namespace qbv

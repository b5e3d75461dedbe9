#include "geometry/closing.hpp"

#include "geometry/ring.hpp"

namespace qbv {

BridgeCarbons closing_carbons(double count, double radius) {
    const double theta = step_angle(count);
    const Point3 Q = ring_point(count + 1.0, theta, radius);
    const Point3 P = ring_point(count, theta, radius);
    return bridge_carbons(P, Q);
}

}  // namespace qbv

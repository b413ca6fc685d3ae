#pragma once

#include <vector>

#include "framework/geometry/HullTypes.h"

namespace geometry {

// Convex hull by Graham scan, counter-clockwise from the lowest point.
class GrahamScan {
public:
    static constexpr int TURN_LEFT = 1;
    static constexpr int TURN_RIGHT = -1;
    static constexpr int TURN_NONE = 0;

    static int turn(const Node& p, const Node& q, const Node& r);
    // Direction from p1 to p2 in degrees.
    static double getAngle(const Node& p1, const Node& p2);
    // Sorted by angle around p0, equal angles in input order.
    static std::vector<Node> MergeSort(const Node& p0, const std::vector<Node>& points);
    static void keepLeft(std::vector<Node>& hull, const Node& r);
    // With fewer than three points the points are returned as they are.
    static std::vector<Node> convexHull(const std::vector<Node>& nodes);
};

}  // namespace geometry

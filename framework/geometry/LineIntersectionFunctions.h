#pragma once

#include "framework/geometry/HullTypes.h"

namespace geometry {

class LineIntersectionFunctions {
public:
    // 0 collinear, 1 clockwise, 2 counter-clockwise.
    static int orientation(const Node& p, const Node& q, const Node& r);
    // q lies within the bounding box of p and r.
    static bool onSegment(const Node& p, const Node& q, const Node& r);
    // The segments p1q1 and p2q2 intersect or touch.
    static bool doIntersect(const Node& p1, const Node& q1, const Node& p2, const Node& q2);
};

}  // namespace geometry

/*
 * Tests whether two segments meet, using turn directions instead of computing a crossing point.
 * doIntersect collects four orientation results, one per end point against the other segment's
 * line, and asks onSegment only about end points that are collinear with it.
 */
#include "framework/geometry/LineIntersectionFunctions.h"

#include <algorithm>

namespace geometry {

int LineIntersectionFunctions::orientation(const Node& p, const Node& q, const Node& r) {
    double v = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    if (v == 0)
        return 0;
    return v > 0 ? 1 : 2;
}

bool LineIntersectionFunctions::onSegment(const Node& p, const Node& q, const Node& r) {
    return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
           q.y >= std::min(p.y, r.y);
}

bool LineIntersectionFunctions::doIntersect(const Node& p1, const Node& q1, const Node& p2,
                                            const Node& q2) {
    int o1 = orientation(p1, q1, p2);
    int o2 = orientation(p1, q1, q2);
    int o3 = orientation(p2, q2, p1);
    int o4 = orientation(p2, q2, q1);
    // Each segment's ends fall differently about the other's line, so the segments meet.
    if (o1 != o2 && o3 != o4)
        return true;
    // Collinear only places p2 on the infinite line; the box test decides whether it is within the
    // segment. For (0,0)-(1,0) and (2,0)-(3,0) all four turns are 0 and every box test fails.
    if (o1 == 0 && onSegment(p1, p2, q1))
        return true;
    if (o2 == 0 && onSegment(p1, q2, q1))
        return true;
    if (o3 == 0 && onSegment(p2, p1, q2))
        return true;
    if (o4 == 0 && onSegment(p2, q1, q2))
        return true;
    return false;
}

}  // namespace geometry

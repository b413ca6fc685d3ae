/*
 * Computes a convex hull by sorting the points around the lowest one and walking them in that
 * order. Each new point first removes the earlier ones that would make the path go straight or
 * turn right. No state is kept between calls.
 */
#include "framework/geometry/GrahamScan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

int GrahamScan::turn(const Node& p, const Node& q, const Node& r) {
    // The cross product of pq and pr: for (0,0), (1,0), (1,1) it is 1 * 1 - 1 * 0 = 1, a left
    // turn.
    double v = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
    return v > 0 ? TURN_LEFT : v < 0 ? TURN_RIGHT : TURN_NONE;
}

double GrahamScan::getAngle(const Node& p1, const Node& p2) {
    return std::atan2(p2.y - p1.y, p2.x - p1.x) * 180.0 / std::numbers::pi;
}

std::vector<Node> GrahamScan::MergeSort(const Node& p0, const std::vector<Node>& points) {
    struct Keyed {
        double angle;
        Node node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(points.size());
    for (const auto& p : points) keyed.push_back({getAngle(p0, p), p});
    // A stable sort gives the merge sort's order: equal angles stay in input order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.angle < b.angle; });
    std::vector<Node> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.node);
    return out;
}

void GrahamScan::keepLeft(std::vector<Node>& hull, const Node& r) {
    // Two points must remain for a turn to be measured, so the starting point is never popped.
    while (hull.size() >= 2 && turn(hull[hull.size() - 2], hull.back(), r) != TURN_LEFT)
        hull.pop_back();
    if (hull.empty() || hull.back().id != r.id)
        hull.push_back(r);
}

std::vector<Node> GrahamScan::convexHull(const std::vector<Node>& nodes) {
    if (nodes.size() < 3)
        return nodes;
    size_t lowest = 0;
    // The strict comparison keeps the first of equally low points. As nothing lies below it, the
    // angles around it span only 0 to 180 degrees and do not wrap.
    for (size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].y < nodes[lowest].y)
            lowest = i;
    const Node p0 = nodes[lowest];
    std::vector<Node> others;
    others.reserve(nodes.size() - 1);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (i != lowest)
            others.push_back(nodes[i]);
    std::vector<Node> sorted = MergeSort(p0, others);
    // At least three input points guarantee the two sorted entries read here.
    std::vector<Node> hull{p0, sorted[0], sorted[1]};
    for (size_t i = 2; i < sorted.size(); ++i) keepLeft(hull, sorted[i]);
    return hull;
}

}  // namespace geometry

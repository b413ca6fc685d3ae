/*
 * Turns a point cloud into a convex outline and then bends that outline inwards, one edge at a
 * time. setConvexHull fills the lists of hull edges and of points left over; setConcaveHull starts
 * from a copy of those edges and uses up the leftover points. The lists belong to the calling
 * thread, so all steps for one cloud must run on the same thread.
 */
#include "framework/geometry/Hull.h"

#include <algorithm>
#include <unordered_set>

#include "framework/geometry/GrahamScan.h"
#include "framework/geometry/HullFunctions.h"

namespace geometry {

namespace {
struct State {
    std::vector<Node> unused;
    std::vector<Line> edges;
    std::vector<Line> concave;
};
State& GetState() {
    thread_local State state;
    return state;
}
}  // namespace

std::vector<Node>& Hull::unused_nodes() {
    return GetState().unused;
}
std::vector<Line>& Hull::hull_edges() {
    return GetState().edges;
}
std::vector<Line>& Hull::hull_concave_edges() {
    return GetState().concave;
}

std::vector<Line> Hull::getHull(const std::vector<Node>& nodes) {
    std::vector<Node> hull = GrahamScan::convexHull(nodes);
    std::vector<Line> edges;
    // Fewer than three hull points enclose nothing.
    if (hull.size() < 3)
        return edges;
    for (size_t i = 0; i + 1 < hull.size(); ++i) edges.emplace_back(hull[i], hull[i + 1]);
    // The closing edge runs from first to last, against the direction of the others: four hull
    // points give (h0,h1), (h1,h2), (h2,h3), (h0,h3).
    edges.emplace_back(hull.front(), hull.back());
    return edges;
}

void Hull::setConvexHull(const std::vector<Node>& nodes) {
    auto& unused = unused_nodes();
    // Points and edges are appended, so without a Clear() an earlier cloud's entries would take
    // part too.
    unused.insert(unused.end(), nodes.begin(), nodes.end());
    std::vector<Line> edges = getHull(nodes);
    auto& hull = hull_edges();
    hull.insert(hull.end(), edges.begin(), edges.end());
    std::unordered_set<int> onHull;
    for (const Line& l : hull) {
        onHull.insert(l.nodes[0].id);
        onHull.insert(l.nodes[1].id);
    }
    // Matching is by id, so nodes need distinct ids; a shared one would remove an inner point
    // along with the hull point.
    std::erase_if(unused, [&](const Node& n) { return onHull.count(n.id) != 0; });
}

std::vector<Line> Hull::setConcaveHull(double concavity, int scaleFactor) {
    auto& unused = unused_nodes();
    auto& outline = hull_concave_edges();
    outline = hull_edges();
    bool changed = true;
    // Each pass splits at most one edge and starts over. Every split uses up one leftover point,
    // so the loop ends once no edge can be split.
    while (changed) {
        changed = false;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Line line = outline[i];
            std::vector<Node> nearby = HullFunctions::getNearbyPoints(line, unused, scaleFactor);
            std::vector<Line> divided =
                HullFunctions::getDividedLine(line, nearby, outline, concavity);
            if (divided.empty())
                continue;
            const int middle = divided[0].nodes[1].id;
            auto it = std::find_if(unused.begin(), unused.end(),
                                   [&](const Node& n) { return n.id == middle; });
            if (it != unused.end())
                unused.erase(it);
            // Appending first leaves index i pointing at the replaced edge, which is then erased.
            outline.push_back(divided[0]);
            outline.push_back(divided[1]);
            outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            break;
        }
        // Sorting here lets the next pass try the longest edges first. It also means that the
        // result is ordered by length, not as a walk around the outline.
        std::stable_sort(outline.begin(), outline.end(), [](const Line& a, const Line& b) {
            return Line::getLength(a.nodes[0], a.nodes[1]) >
                   Line::getLength(b.nodes[0], b.nodes[1]);
        });
    }
    return outline;
}

void Hull::Clear() {
    unused_nodes().clear();
    hull_edges().clear();
    hull_concave_edges().clear();
}

}  // namespace geometry

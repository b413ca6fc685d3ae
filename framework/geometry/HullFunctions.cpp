/*
 * Decides whether an outline edge can be bent to a nearby point, and to which one. getNearbyPoints
 * narrows the candidates by grid cells; getDividedLine then rates each by the cosine of the angle
 * at the point and drops those whose new edges would cross the outline. The crossing test
 * recognises shared ends by id, while the search compares coordinates.
 */
#include "framework/geometry/HullFunctions.h"

#include <cfenv>
#include <cmath>

#include "framework/geometry/LineIntersectionFunctions.h"

namespace geometry {

namespace {
int Cell(double v, int s) {
    // Flooring keeps cells equally wide across zero: with size 10, -5 falls in cell -1, where
    // truncation would give 0.
    return static_cast<int>(std::floor(v / s));
}
}  // namespace

double HullFunctions::getCos(const Node& A, const Node& B, const Node& O) {
    double aPow2 = (A.x - O.x) * (A.x - O.x) + (A.y - O.y) * (A.y - O.y);
    double bPow2 = (B.x - O.x) * (B.x - O.x) + (B.y - O.y) * (B.y - O.y);
    double cPow2 = (A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y);
    // Law of cosines: A (1,0) and B (0,1) seen from O (0,0) give (1 + 1 - 2) / 2 = 0, a right
    // angle. A point midway between A and B gives -1.
    double cos = (aPow2 + bPow2 - cPow2) / (2 * std::sqrt(aPow2) * std::sqrt(bPow2));
    // nearbyint rounds ties to even in the default rounding mode.
    return std::nearbyint(cos * 10000.0) / 10000.0;
}

std::array<int, 4> HullFunctions::getBoundary(const Line& line, int scaleFactor) {
    const Node& a = line.nodes[0];
    const Node& b = line.nodes[1];
    return {Cell(std::min(a.x, b.x), scaleFactor), Cell(std::min(a.y, b.y), scaleFactor),
            Cell(std::max(a.x, b.x), scaleFactor), Cell(std::max(a.y, b.y), scaleFactor)};
}

std::vector<Node> HullFunctions::getNearbyPoints(const Line& line, const std::vector<Node>& nodes,
                                                 int scaleFactor) {
    std::vector<Node> found;
    if (scaleFactor <= 0)
        return found;
    const Node& a = line.nodes[0];
    const Node& b = line.nodes[1];
    int s = scaleFactor;
    for (int tries = 0; tries < 2 && found.empty(); ++tries) {
        std::array<int, 4> box = getBoundary(line, s);
        for (const Node& n : nodes) {
            if ((n.x == a.x && n.y == a.y) || (n.x == b.x && n.y == b.y))
                continue;
            int cx = Cell(n.x, s), cy = Cell(n.y, s);
            // For an edge from (0,0) to (20,5) and size 10, the cells are x 0..2 and y 0. The
            // point (5,12) is in row 1 and misses; the retry with size 13 puts it in row 0.
            if (cx >= box[0] && cx <= box[2] && cy >= box[1] && cy <= box[3])
                found.push_back(n);
        }
        s = s * 4 / 3;
    }
    return found;
}

bool HullFunctions::lineCollidesWithHull(const Line& line, const std::vector<Line>& hull) {
    const Node& a = line.nodes[0];
    const Node& b = line.nodes[1];
    for (const Line& edge : hull) {
        const Node& c = edge.nodes[0];
        const Node& d = edge.nodes[1];
        // Edges with a common end meet there anyway. This also exempts the edge being replaced,
        // which shares an end with both new ones.
        if (a.id == c.id || a.id == d.id || b.id == c.id || b.id == d.id)
            continue;
        if (LineIntersectionFunctions::doIntersect(a, b, c, d))
            return true;
    }
    return false;
}

std::vector<Line> HullFunctions::getDividedLine(const Line& line, std::vector<Node>& nearby,
                                                const std::vector<Line>& hull, double concavity) {
    const Node& start = line.nodes[0];
    const Node& end = line.nodes[1];
    const Node* best = nullptr;
    for (Node& n : nearby) {
        double c = getCos(start, end, n);
        // Written as a negation so that a NaN cosine, from a point lying on an end of the edge, is
        // rejected too.
        if (!(c < concavity))
            continue;
        if (lineCollidesWithHull(Line(start, n), hull) || lineCollidesWithHull(Line(n, end), hull))
            continue;
        n.cos = c;
        // A smaller cosine means a wider angle; on a tie the earlier point stays.
        if (!best || c < best->cos)
            best = &n;
    }
    if (!best)
        return {};
    // The chosen point is the second node of the first edge, where setConcaveHull reads its id.
    return {Line(start, *best), Line(*best, end)};
}

}  // namespace geometry

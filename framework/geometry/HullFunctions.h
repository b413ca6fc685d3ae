#pragma once

#include <array>
#include <vector>

#include "framework/geometry/HullTypes.h"

namespace geometry {

class HullFunctions {
public:
    // Cosine of the angle AOB, rounded to 4 decimals (ties to even).
    static double getCos(const Node& A, const Node& B, const Node& O);
    // Grid cells of the edge's bounding box: min x, min y, max x, max y.
    static std::array<int, 4> getBoundary(const Line& line, int scaleFactor);
    // Points (not an end of the edge) whose cell lies within the edge's cells; when there are
    // none, once more with the cell size enlarged to scaleFactor * 4 / 3.
    static std::vector<Node> getNearbyPoints(const Line& line, const std::vector<Node>& nodes,
                                             int scaleFactor);
    // The edge intersects an outline edge with which it shares no end point.
    static bool lineCollidesWithHull(const Line& line, const std::vector<Line>& hull);
    // The two edges through the nearby point of the widest angle below `concavity` whose new
    // edges cross no outline edge; empty when none qualifies. Records the cosines in `nearby`.
    static std::vector<Line> getDividedLine(const Line& line, std::vector<Node>& nearby,
                                            const std::vector<Line>& hull, double concavity);
};

}  // namespace geometry

#pragma once

#include <vector>

#include "framework/geometry/HullTypes.h"

namespace geometry {

// Concave hull by gift opening: the convex hull's edges are replaced, longest first, by two
// edges through a nearby unused point while the angle there is wide enough (its cosine below
// `concavity`) and the new edges cross no outline edge. The working lists are kept between
// calls (one set per thread): set the convex hull, refine, read, then Clear().
class Hull {
public:
    static std::vector<Node>& unused_nodes();
    static std::vector<Line>& hull_edges();
    static std::vector<Line>& hull_concave_edges();

    // The convex hull's edges: consecutive hull points, then the closing (h0, h_last).
    static std::vector<Line> getHull(const std::vector<Node>& nodes);
    static void setConvexHull(const std::vector<Node>& nodes);
    static std::vector<Line> setConcaveHull(double concavity, int scaleFactor);
    static void Clear();
};

}  // namespace geometry

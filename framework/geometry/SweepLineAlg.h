#pragma once

#include <memory>
#include <vector>

#include "framework/geometry/Point2.h"
#include "framework/geometry/SortableList.h"
#include "framework/geometry/SweepLine.h"

namespace geometry {

// Plane sweeps over linked, counter-clockwise polygons. The lists are kept between queries.
class SweepLineAlg {
public:
    using Points = std::vector<std::unique_ptr<Point2>>;

    // Whether `target` lies inside the polygon.
    bool ContainsPoint(const Points& polygon, Point2* target);
    // Whether a vertex of either polygon lies inside the other. Edges that cross without such
    // a vertex do not count. Marks the points' m_polygonFlag with 0 and 1.
    bool CrossWith(const Points& p1, const Points& p2);

private:
    SortableList<Point2*> m_rowPoints;
    SweepLine m_sweepLine0;
    SweepLine m_sweepLine1;
};

}  // namespace geometry

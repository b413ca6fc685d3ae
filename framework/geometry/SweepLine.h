#pragma once

#include <memory>

#include "framework/geometry/SlopeRegion.h"
#include "framework/geometry/SortableList.h"

namespace geometry {

// The edges of one polygon that cross the current sweep x, highest first. Polygons must be
// linked (LinkNeighbors) and counter-clockwise.
class SweepLine {
public:
    SweepLine() = default;
    SweepLine(SweepLine&&) = default;
    SweepLine& operator=(SweepLine&&) = default;
    ~SweepLine();

    // Updates the edges at polygon vertex s: opens two edges where both neighbours lie to the
    // right, closes the edges ending at s where both lie to the left, and otherwise turns.
    void Visit(Point2* s);
    // Outside (true) or inside (false): decided by the lowest edge passing on or above the
    // point; outside when there is none.
    bool InoutOf(const Point2& target) const;
    // Gives every edge back to the pool.
    void Clear();

    const SortableList<std::unique_ptr<SlopeRegion>>& Regions() const { return m_sweepRegions; }

private:
    void Open(Point2* s);
    void RemoveEndingAt(const Point2* s);
    void AddEdge(Point2* s, Point2* to);
    void Resort(float x);

    SortableList<std::unique_ptr<SlopeRegion>> m_sweepRegions;
};

}  // namespace geometry

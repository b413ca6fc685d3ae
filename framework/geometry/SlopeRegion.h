#pragma once

#include <limits>

#include "framework/geometry/LittlePool.h"
#include "framework/geometry/Point2.h"

namespace geometry {

// One polygon edge on a sweep line, opened at its left vertex m_start. Instances are recycled
// through Pool().
class SlopeRegion {
public:
    static constexpr float kVertical = std::numeric_limits<float>::max();

    Point2* m_start = nullptr;
    Point2* m_end = nullptr;
    float m_slope = 0;     // dy / dx, kVertical for a vertical edge
    float m_swY = 0;       // the edge's y at the current sweep x
    bool m_inOut = false;  // runs in its polygon's forward direction

    static LittlePool<SlopeRegion>& Pool();

    SlopeRegion& SetValue(Point2* start, Point2* end);
    void SweepTo(float x) { m_swY = m_start->y + m_slope * (x - m_start->x); }
    // The point lies on or below the edge's line.
    bool Contains(const Point2& p) const {
        return p.y - m_start->y <= m_slope * (p.x - m_start->x);
    }
    // Higher edges first; at the same height the steeper one.
    int CompareTo(const SlopeRegion& other) const {
        if (m_swY > other.m_swY)
            return -1;
        if (m_swY < other.m_swY)
            return 1;
        if (m_slope > other.m_slope)
            return -1;
        if (m_slope < other.m_slope)
            return 1;
        return 0;
    }
};

}  // namespace geometry

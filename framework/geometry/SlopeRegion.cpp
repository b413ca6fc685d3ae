/*
 * Supplies recycled sweep edges per thread; SetValue overwrites every field, so nothing of an
 * earlier edge remains.
 */
#include "framework/geometry/SlopeRegion.h"

namespace geometry {

LittlePool<SlopeRegion>& SlopeRegion::Pool() {
    thread_local LittlePool<SlopeRegion> pool;
    return pool;
}

SlopeRegion& SlopeRegion::SetValue(Point2* start, Point2* end) {
    m_start = start;
    m_end = end;
    float dx = end->x - start->x;
    // Nearly equal x values would make the division blow up.
    m_slope = engine::math::Approximately(dx, 0.0f) ? kVertical : (end->y - start->y) / dx;
    m_inOut = Point2::InOutOf(start, end);
    m_swY = start->y;
    return *this;
}

}  // namespace geometry

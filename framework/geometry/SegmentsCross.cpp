/*
 * Passes children 0 and 1 as one segment and 2 and 3 as the other to SegmenetCross, so segments
 * that merely touch also read Cross.
 */
#include "framework/geometry/SegmentsCross.h"

#include "engine/core/Transform.h"
#include "framework/geometry/SimplePolygon.h"

namespace geometry {

void SegmentsCross::Update() {
    if (transform()->childCount() < 4) {
        m_sText.clear();
        return;
    }
    engine::Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
        engine::Vec3 w = transform()->GetChild(i)->position();
        p[i] = {w.x, w.y};
    }
    m_sText = SimplePolygon::SegmenetCross(p[0], p[1], p[2], p[3]) ? "Cross" : "Not Cross";
}

}  // namespace geometry

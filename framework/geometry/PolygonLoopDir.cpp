/*
 * Rebuilds the polygon from the children in child order each frame and turns its winding into
 * text; fewer than three children read as Clockwise.
 */
#include "framework/geometry/PolygonLoopDir.h"

#include "engine/core/Transform.h"

namespace geometry {

void PolygonLoopDir::Update() {
    m_oPolygon.Clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::Vec3 p = transform()->GetChild(i)->position();
        m_oPolygon.AddPoint({p.x, p.y});
    }
    m_sText = m_oPolygon.CalculateLoopDir() ? "CouterClockwise" : "Clockwise";
}

}  // namespace geometry

/*
 * Keeps a text saying whether this node lies inside the referenced polygon, and skips the
 * containment test while neither position has changed.
 */
#include "framework/geometry/PointPolygonIntersection.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace geometry {

void PointPolygonIntersection::Update() {
    PolygonGen* gen = m_oPolygon.Get();
    // With no outline to test against, the previous text stays.
    if (!gen || gen->m_polygon.Count() < 3)
        return;
    engine::Vec3 w = transform()->position();
    engine::Vec2 point{w.x, w.y};
    engine::Vec2 original = gen->m_polygon.Original();
    // An empty m_oLastPoint forces the first test.
    if (m_oLastPoint && *m_oLastPoint == point && m_vLastOriginal == original)
        return;
    m_oLastPoint = point;
    m_vLastOriginal = original;
    m_sText = gen->m_polygon.ContainsPoint(point) ? "contains" : "not contains";
}

void PointPolygonIntersection::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oPolygon", m_oPolygon);
}

}  // namespace geometry

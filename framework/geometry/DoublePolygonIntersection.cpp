/*
 * Tests two polygons for overlap during updates, keeping the answer as text and logging the
 * elapsed time. The last tested pair of origins is remembered, so the sweep is not paid for again
 * while both stay put.
 */
#include "framework/geometry/DoublePolygonIntersection.h"

#include <chrono>

#include "engine/core/Reflect.h"
#include "engine/log/Log.h"

namespace geometry {

void DoublePolygonIntersection::Update() {
    PolygonGen* a = m_oFirst.Get();
    PolygonGen* b = m_oSecond.Get();
    // Leaving before the origins are stored keeps the first test pending until both polygons have
    // three points.
    if (!a || !b || a == b || a->m_polygon.Count() < 3 || b->m_polygon.Count() < 3)
        return;
    std::pair<engine::Vec2, engine::Vec2> originals{a->m_polygon.Original(),
                                                    b->m_polygon.Original()};
    // The optional is empty at first, so the first usable pair is tested wherever it lies.
    if (m_oLastOriginals && *m_oLastOriginals == originals)
        return;
    m_oLastOriginals = originals;
    // A tool for trying the sweep: the cost is measured on the wall clock on purpose.
    auto begin = std::chrono::steady_clock::now();
    bool cross = a->m_polygon.CrossWith(b->m_polygon);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m_sText = cross ? "cross" : "not cross";
    engine::log::Info("used time:{}", seconds);
}

void DoublePolygonIntersection::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oFirst", m_oFirst);
    v.Visit("m_oSecond", m_oSecond);
}

}  // namespace geometry

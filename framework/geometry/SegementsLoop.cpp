/*
 * Turns unordered segments into one polygon outline. AddSegment records the joins and the order in
 * which points first appear; ToPolygon mirrors the joins in both directions and walks them from
 * the first point. The recorded segments survive ToPolygon, so it can be repeated until Clear.
 */
#include "framework/geometry/SegementsLoop.h"

#include <algorithm>

#include "framework/geometry/SimplePolygon.h"

namespace geometry {

using engine::Vec2;

void SegementsLoop::AddSegment(Vec2 a, Vec2 b) {
    // Only start points are keys of m_segements, so a point seen just as an end is found by the
    // scan of m_lOrder.
    for (Vec2 p : {a, b})
        if (!m_segements.ContainsKey(p) && !m_fullCast.ContainsKey(p) &&
            std::find(m_lOrder.begin(), m_lOrder.end(), p) == m_lOrder.end())
            m_lOrder.push_back(p);
    m_segements.Add(a, b);
}

void SegementsLoop::Clear() {
    m_segements.Clear();
    m_fullCast.Clear();
    m_oneLinkOne.clear();
    m_lOrder.clear();
}

SimplePolygon& SegementsLoop::ToPolygon(SimplePolygon& newPolygon) {
    newPolygon.Clear();
    m_fullCast.Clear();
    m_oneLinkOne.clear();
    for (const auto& [from, tos] : m_segements.Entries()) {
        for (const Vec2& to : tos) {
            // Stored both ways, so the walk can follow a segment whichever end was given first.
            m_fullCast.Add(from, to);
            m_fullCast.Add(to, from);
        }
    }
    if (m_lOrder.empty())
        return newPolygon.MakeSimple();
    Vec2 current = m_lOrder.front();
    // One step per distinct point is enough, as no point is used twice.
    const size_t steps = m_fullCast.KeyCount();
    for (size_t i = 0; i < steps; ++i) {
        newPolygon.AddPoint(current);
        m_oneLinkOne.insert(current);
        const auto* joined = m_fullCast.GetValues(current, true);
        const Vec2* next = nullptr;
        for (const Vec2& candidate : *joined) {
            if (!m_oneLinkOne.count(candidate)) {
                next = &candidate;
                break;
            }
        }
        // Reached when the loop is back at its start or at a dead end; points not joined to the
        // walked chain are left out.
        if (!next)
            break;
        current = *next;
    }
    return newPolygon.MakeSimple();
}

std::unique_ptr<SimplePolygon> SegementsLoop::ToPolygon() {
    auto polygon = std::make_unique<SimplePolygon>();
    ToPolygon(*polygon);
    return polygon;
}

}  // namespace geometry

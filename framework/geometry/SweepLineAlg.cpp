/*
 * Answers containment queries by sorting the vertices, feeding them to SweepLine objects in that
 * order, and asking at the queried point whether the edges then open enclose it.
 */
#include "framework/geometry/SweepLineAlg.h"

#include <stdexcept>

namespace geometry {

namespace {
// Runs before a list is filled or a sweep started, because SweepLine::Visit dereferences both
// neighbours.
void RequireLinked(const SweepLineAlg::Points& polygon) {
    for (const auto& p : polygon)
        if (!p->m_left || !p->m_right)
            throw std::invalid_argument("polygon points are not linked");
}
}  // namespace

bool SweepLineAlg::ContainsPoint(const Points& polygon, Point2* target) {
    RequireLinked(polygon);
    m_rowPoints.Clear();
    for (const auto& p : polygon) m_rowPoints.Add(p.get());
    m_rowPoints.Add(target);
    m_rowPoints.QuickSort();
    bool inside = false;
    for (Point2* p : m_rowPoints) {
        if (p == target) {
            // The vertices sorted before target have opened or closed their edges by now; later
            // ones need no visit.
            inside = !m_sweepLine0.InoutOf(*target);
            break;
        }
        m_sweepLine0.Visit(p);
    }
    m_rowPoints.Clear();
    m_sweepLine0.Clear();
    return inside;
}

bool SweepLineAlg::CrossWith(const Points& p1, const Points& p2) {
    RequireLinked(p1);
    RequireLinked(p2);
    m_rowPoints.Clear();
    for (const auto& p : p1) {
        p->m_polygonFlag = 0;
        m_rowPoints.Add(p.get());
    }
    for (const auto& p : p2) {
        p->m_polygonFlag = 1;
        m_rowPoints.Add(p.get());
    }
    m_rowPoints.QuickSort();
    bool cross = false;
    for (Point2* p : m_rowPoints) {
        SweepLine& own = p->m_polygonFlag == 0 ? m_sweepLine0 : m_sweepLine1;
        SweepLine& other = p->m_polygonFlag == 0 ? m_sweepLine1 : m_sweepLine0;
        // Asks the other polygon's sweep, since p's own edges say nothing about crossing.
        if (!other.InoutOf(*p)) {
            cross = true;
            break;
        }
        own.Visit(p);
    }
    m_rowPoints.Clear();
    // The loop can stop with edges still open, and these would distort the next query.
    m_sweepLine0.Clear();
    m_sweepLine1.Clear();
    return cross;
}

}  // namespace geometry

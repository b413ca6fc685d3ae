#include "framework/geometry/SweepLine.h"

namespace geometry {

SweepLine::~SweepLine() {
    Clear();
}

void SweepLine::Visit(Point2* s) {
    Point2* L = s->m_left;
    Point2* R = s->m_right;
    if (L->x > s->x && R->x > s->x) {
        Open(s);
        Resort(s->x);
    } else if (L->x < s->x && R->x < s->x) {
        RemoveEndingAt(s);
    } else {
        RemoveEndingAt(s);
        AddEdge(s, R->x > L->x ? R : L);
        Resort(s->x);
    }
}

void SweepLine::Open(Point2* s) {
    Point2* L = s->m_left;
    Point2* R = s->m_right;
    // The edge to the higher neighbour first; on a tie the one to L.
    if (R->y - s->y > L->y - s->y) {
        AddEdge(s, R);
        AddEdge(s, L);
    } else {
        AddEdge(s, L);
        AddEdge(s, R);
    }
}

// Vertical edges are never kept, on turns as on openings: one lives at a single x, and a turn
// whose larger-x neighbour sits straight below would keep an edge back to a vertex already
// passed, which nothing closes and which then answers every later query.
void SweepLine::AddEdge(Point2* s, Point2* to) {
    std::unique_ptr<SlopeRegion> region = SlopeRegion::Pool().Take();
    region->SetValue(s, to);
    if (region->m_slope == SlopeRegion::kVertical) {
        SlopeRegion::Pool().GiveBack(std::move(region));
        return;
    }
    m_sweepRegions.Add(std::move(region));
}

void SweepLine::RemoveEndingAt(const Point2* s) {
    for (int i = m_sweepRegions.Count() - 1; i >= 0; --i)
        if (m_sweepRegions[i]->m_end == s)
            SlopeRegion::Pool().GiveBack(m_sweepRegions.RemoveAt(i));
}

void SweepLine::Resort(float x) {
    for (auto& r : m_sweepRegions) r->SweepTo(x);
    m_sweepRegions.QuickSort();
}

bool SweepLine::InoutOf(const Point2& target) const {
    for (int i = m_sweepRegions.Count() - 1; i >= 0; --i)
        if (m_sweepRegions[i]->Contains(target))
            return m_sweepRegions[i]->m_inOut;
    return true;
}

void SweepLine::Clear() {
    while (m_sweepRegions.Count() > 0)
        SlopeRegion::Pool().GiveBack(m_sweepRegions.RemoveAt(m_sweepRegions.Count() - 1));
}

}  // namespace geometry

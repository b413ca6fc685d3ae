/*
 * Keeps a polygon as two parallel arrays, local points and pooled world points, where index i
 * means the same vertex in both. Edits change both arrays but leave the m_left and m_right links
 * alone, so LinkNeighbors belongs after the last AddPoint, RemovePointAt, Reverse or MakeSimple.
 * ContainsPoint and CrossWith then hand the world points to the sweep.
 */
#include "framework/geometry/SimplePolygon.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace geometry {

using engine::Vec2;

// Points still held are deleted here; only Clear and RemovePointAt recycle them.
SimplePolygon::~SimplePolygon() = default;

void SimplePolygon::AddPoint(Vec2 p) {
    m_localPoints.push_back(p);
    std::unique_ptr<Point2> point = Point2::Pool().Take();
    point->SetValue(p.x + m_original.x, p.y + m_original.y);
    // A pooled point is not reset and may still carry links from its former polygon.
    point->m_left = point->m_right = nullptr;
    m_points.push_back(std::move(point));
}

void SimplePolygon::AddPoints(const std::vector<Vec2>& points) {
    for (const auto& p : points) AddPoint(p);
}

void SimplePolygon::SetOriginal(Vec2 o) {
    if (o == m_original)
        return;
    m_original = o;
    // World points are recomputed from the local ones, so repeated moves add up no rounding error.
    // They are rewritten in place, which keeps the neighbour links valid.
    for (size_t i = 0; i < m_points.size(); ++i)
        m_points[i]->SetValue(m_localPoints[i].x + o.x, m_localPoints[i].y + o.y);
}

void SimplePolygon::Clear() {
    m_localPoints.clear();
    for (auto& p : m_points) Point2::Pool().GiveBack(std::move(p));
    m_points.clear();
}

void SimplePolygon::RemovePointAt(int i) {
    if (i < 0 || i >= Count())
        return;
    m_localPoints.erase(m_localPoints.begin() + i);
    Point2::Pool().GiveBack(std::move(m_points[static_cast<size_t>(i)]));
    m_points.erase(m_points.begin() + i);
}

// Closes the ring: the first vertex's left is the last, and the last one's right is the first. A
// single point links to itself.
SimplePolygon& SimplePolygon::LinkNeighbors() {
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        m_points[i]->m_left = m_points[i == 0 ? n - 1 : i - 1].get();
        m_points[i]->m_right = m_points[i + 1 == n ? 0 : i + 1].get();
    }
    return *this;
}

bool SimplePolygon::CalculateLoopDir() const {
    const size_t n = m_points.size();
    if (n < 3)
        return false;
    // The rightmost vertex, the lowest of them on ties: a vertex in the middle of a vertical
    // rightmost edge has a zero turn and would read as clockwise whatever the winding.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
        if (m_points[i]->x > m_points[best]->x ||
            (m_points[i]->x == m_points[best]->x && m_points[i]->y < m_points[best]->y))
            best = i;
    Vec2 it = m_points[best]->getValue();
    Vec2 prev = m_points[best == 0 ? n - 1 : best - 1]->getValue();
    Vec2 next = m_points[best + 1 == n ? 0 : best + 1]->getValue();
    Vec2 a = it - prev, b = next - it;
    // The turn at an extreme vertex has the sign of the whole winding. For (0,0), (1,0), (1,1),
    // (0,1) the vertex is (1,0), with a = (1,0) and b = (0,1), giving 1: counter-clockwise.
    return b.y * a.x - b.x * a.y > 0;
}

SimplePolygon& SimplePolygon::MakeCounterClockwise() {
    if (IsClockwise())
        Reverse();
    return *this;
}

SimplePolygon& SimplePolygon::Reverse() {
    if (m_points.size() > 2) {
        // A B C D becomes A D C B, the same ring walked the other way. Both arrays are reversed
        // alike to keep their indices matched.
        std::reverse(m_points.begin() + 1, m_points.end());
        std::reverse(m_localPoints.begin() + 1, m_localPoints.end());
    }
    return *this;
}

bool SimplePolygon::SegmenetCross(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    // Boxes first: without this, segments on one line that lie apart would read as crossing.
    if (std::max(p0.x, p1.x) < std::min(p2.x, p3.x) ||
        std::max(p2.x, p3.x) < std::min(p0.x, p1.x) ||
        std::max(p0.y, p1.y) < std::min(p2.y, p3.y) || std::max(p2.y, p3.y) < std::min(p0.y, p1.y))
        return false;
    // A product is negative when the ends lie on opposite sides of the other line and zero when
    // one lies on it. For (0,0)-(2,0) and (1,-1)-(1,1) both products are -4.
    return Cross(p1 - p0, p2 - p0) * Cross(p1 - p0, p3 - p0) <= 0 &&
           Cross(p3 - p2, p0 - p2) * Cross(p3 - p2, p1 - p2) <= 0;
}

SimplePolygon& SimplePolygon::MakeSimple() {
    // The edge into vertex 3 is the first with an earlier edge that shares no vertex with it.
    int a = 3;
    while (a < Count()) {
        Vec2 a0 = m_points[static_cast<size_t>(a - 1)]->getValue();
        Vec2 a1 = m_points[static_cast<size_t>(a)]->getValue();
        bool crossed = false;
        // Stops at the edge ending in vertex a - 2; the next one shares vertex a - 1 and would
        // always count as touching.
        for (int j = 1; j <= a - 2; ++j) {
            if (SegmenetCross(a0, a1, m_points[static_cast<size_t>(j - 1)]->getValue(),
                              m_points[static_cast<size_t>(j)]->getValue())) {
                crossed = true;
                break;
            }
        }
        // After a removal the following vertex slides into index a, so a stays and the new edge
        // from a - 1 is tested.
        if (crossed)
            RemovePointAt(a);
        else
            ++a;
    }
    return *this;
}

bool SimplePolygon::ContainsPoint(Vec2 p) {
    // p is in world coordinates, like m_points, which already include m_original.
    m_searchingTarget.SetValue(p.x, p.y);
    return m_sweepLineAlg.ContainsPoint(m_points, &m_searchingTarget);
}

bool SimplePolygon::CrossWith(SimplePolygon& other) {
    return m_sweepLineAlg.CrossWith(m_points, other.m_points);
}

void SimplePolygon::ValidateLoop() const {
    ShowPoints("----polygon [" + ToString(GetLoopDir()) + "] ----");
}

void SimplePolygon::ShowPoints(const std::string& info) const {
    engine::log::Info("{}", info);
    std::string all;
    for (const auto& p : m_points) all += p->ToString() + ",";
    engine::log::Info("{}", all);
    std::string ring;
    if (!m_points.empty()) {
        const Point2* p = m_points.front().get();
        // A linked ring has no null end, so the count stops the walk; unlinked points stop it
        // after the first.
        for (size_t i = 0; i < m_points.size() && p; ++i, p = p->m_right)
            ring += p->ToString() + ",";
    }
    engine::log::Info("{}", ring);
}

}  // namespace geometry

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "framework/geometry/Point2.h"
#include "framework/geometry/SweepLineAlg.h"

namespace geometry {

// A 2D polygon in the x-y plane: local points as added, and pooled world points (local point
// + m_original) that the sweeps run on. The sweeps expect LinkNeighbors and a counter-clockwise
// outline (MakeCounterClockwise).
class SimplePolygon {
public:
    SimplePolygon() = default;
    ~SimplePolygon();
    SimplePolygon(const SimplePolygon&) = delete;
    SimplePolygon& operator=(const SimplePolygon&) = delete;
    SimplePolygon(SimplePolygon&&) = default;
    SimplePolygon& operator=(SimplePolygon&&) = default;

    void AddPoint(engine::Vec2 p);
    void AddPoints(const std::vector<engine::Vec2>& points);
    void SetOriginal(engine::Vec2 o);
    engine::Vec2 Original() const { return m_original; }
    // Gives every point back to the pool.
    void Clear();
    void RemovePointAt(int i);

    const std::vector<std::unique_ptr<Point2>>& Points() const { return m_points; }
    const std::vector<engine::Vec2>& LocalPoints() const { return m_localPoints; }
    int Count() const { return static_cast<int>(m_points.size()); }

    SimplePolygon& LinkNeighbors();
    // Counter-clockwise (true) or clockwise, judged at the vertex with the largest x.
    bool CalculateLoopDir() const;
    bool IsClockwise() const { return !CalculateLoopDir(); }
    LoopDir GetLoopDir() const {
        return CalculateLoopDir() ? LoopDir::Counterclockwise : LoopDir::Clockwise;
    }
    SimplePolygon& MakeCounterClockwise();
    // Keeps the first point and reverses the others.
    SimplePolygon& Reverse();
    // Drops each vertex whose incoming edge crosses or touches an earlier edge.
    SimplePolygon& MakeSimple();

    static float Cross(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x; }
    // The segments p0p1 and p2p3 cross or touch.
    static bool SegmenetCross(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3);

    bool ContainsPoint(engine::Vec2 p);
    bool ContainsPoint(float x, float y) { return ContainsPoint(engine::Vec2(x, y)); }
    bool CrossWith(SimplePolygon& other);

    void ValidateLoop() const;
    void ShowPoints(const std::string& info) const;

private:
    std::vector<std::unique_ptr<Point2>> m_points;
    std::vector<engine::Vec2> m_localPoints;
    engine::Vec2 m_original{0, 0};
    SweepLineAlg m_sweepLineAlg;
    Point2 m_searchingTarget;
};

}  // namespace geometry

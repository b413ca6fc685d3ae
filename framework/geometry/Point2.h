#pragma once

#include <functional>
#include <string>

#include "engine/math/Math.h"
#include "framework/geometry/LittlePool.h"

namespace geometry {

enum class LoopDir { Clockwise = 0, Counterclockwise = 1 };
enum class InOut { In = 0, Out = 1 };

// A polygon vertex for the sweeps. Instances are recycled through Pool().
class Point2 {
public:
    float x = 0, y = 0;
    Point2* m_left = nullptr;   // previous vertex of its polygon (LinkNeighbors)
    Point2* m_right = nullptr;  // next vertex
    int m_polygonFlag = 0;      // which of two polygons, during an overlap test

    // One pool per thread: the sweeps run on whichever thread calls them.
    static LittlePool<Point2>& Pool();

    struct PointComparer {
        int operator()(const Point2& a, const Point2& b) const { return a.CompareTo(b); }
    };
    static constexpr PointComparer Comparer{};

    // By x ascending, then y ascending.
    int CompareTo(const Point2& other) const {
        if (x < other.x)
            return -1;
        if (x > other.x)
            return 1;
        if (y < other.y)
            return -1;
        if (y > other.y)
            return 1;
        return 0;
    }
    Point2& SetValue(float px, float py) {
        x = px;
        y = py;
        return *this;
    }
    engine::Vec2 getValue() const { return {x, y}; }
    std::string ToString() const;

    // The edge start -> end runs in its polygon's forward direction.
    static bool InOutOf(const Point2* start, const Point2* end) { return start->m_right == end; }
};

std::string ToString(LoopDir dir);

// Exact hashing of 2D points, for maps keyed by position.
struct Vec2Hash {
    size_t operator()(const engine::Vec2& v) const {
        size_t h = std::hash<float>()(v.x);
        return h ^ (std::hash<float>()(v.y) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

}  // namespace geometry

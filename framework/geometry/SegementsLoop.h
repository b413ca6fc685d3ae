#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/math/Math.h"
#include "framework/geometry/MultiSet.h"
#include "framework/geometry/Point2.h"

namespace geometry {

class SimplePolygon;

// Chains loose segments (joins between 2D points) into a polygon.
class SegementsLoop {
public:
    void AddSegment(engine::Vec2 a, engine::Vec2 b);
    void Clear();

    // Clears `newPolygon`, walks the joins from the first point, each time to the first joined
    // point not yet used, adds the points in that order and returns newPolygon.MakeSimple().
    SimplePolygon& ToPolygon(SimplePolygon& newPolygon);
    std::unique_ptr<SimplePolygon> ToPolygon();

private:
    MultiSet<engine::Vec2, engine::Vec2, Vec2Hash, Vec2Hash> m_segements;
    MultiSet<engine::Vec2, engine::Vec2, Vec2Hash, Vec2Hash> m_fullCast;
    std::unordered_set<engine::Vec2, Vec2Hash> m_oneLinkOne;
    // Points in the order they were first joined; the walk starts at the first.
    std::vector<engine::Vec2> m_lOrder;
};

}  // namespace geometry

/*
 * Turns a seed into a polygon: MakeDots draws the cloud, BuildPolygon has Hull outline it,
 * SegementsLoop chain the edges and SimplePolygon hold the result. Start runs both steps once,
 * cloud first; after that Update only moves the polygon with the node.
 */
#include "framework/geometry/PolygonGen.h"

#include <cmath>
#include <random>
#include <set>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "framework/geometry/Hull.h"
#include "framework/geometry/SegementsLoop.h"

namespace geometry {

namespace {
// Uniform in 0..99 without the modulo bias.
int Draw(std::mt19937& rng) {
    constexpr uint32_t kLimit = 4294967200u;  // the largest multiple of 100 below 2^32
    for (;;) {
        uint32_t v = rng();
        // The top 96 values of the 32-bit range are drawn again, since they would make remainders
        // 0 to 95 slightly more likely.
        if (v < kLimit)
            return static_cast<int>(v % 100u);
    }
}
}  // namespace

std::vector<Node> PolygonGen::MakeDots(int seed, int n) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::vector<Node> dots;
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < n; ++i) {
        // Separate statements fix the order of the two draws, so a seed gives the same cloud each
        // time.
        int x = Draw(rng);
        int y = Draw(rng);
        // A repeated position still uses up its i, so ids can have gaps.
        if (seen.insert({x, y}).second)
            dots.emplace_back(i, x, y);
    }
    return dots;
}

void PolygonGen::BuildPolygon(const std::vector<Node>& dots, double concavity, int scaleFactor,
                              engine::Vec2 original, SimplePolygon& polygon) {
    Hull::Clear();
    // The cloud reaches setConcaveHull through Hull's own shared state, not through an argument,
    // so these calls must stay in this order.
    Hull::setConvexHull(dots);
    std::vector<Line> outline = Hull::setConcaveHull(concavity, scaleFactor);
    SegementsLoop loop;
    // SegementsLoop joins edges by exact position, so a shared end point must convert to the same
    // floats in both edges.
    for (const Line& l : outline)
        loop.AddSegment({static_cast<float>(l.nodes[0].x), static_cast<float>(l.nodes[0].y)},
                        {static_cast<float>(l.nodes[1].x), static_cast<float>(l.nodes[1].y)});
    loop.ToPolygon(polygon);
    polygon.SetOriginal(original);
    // Must come before LinkNeighbors, because reversing reorders the points without updating their
    // links.
    polygon.MakeCounterClockwise();
    polygon.LinkNeighbors();
    Hull::Clear();
}

void PolygonGen::setDots(int n) {
    dot_list = MakeDots(seed, n);
}

void PolygonGen::generateHull() {
    BuildPolygon(dot_list, concavity, scaleFactor, TruncatedPosition(), m_polygon);
}

engine::Vec2 PolygonGen::TruncatedPosition() const {
    engine::Vec3 p = transform() ? transform()->position() : engine::Vec3(0, 0, 0);
    // Truncation goes toward zero: -1.7 becomes -1, not -2.
    return {std::trunc(p.x), std::trunc(p.y)};
}

void PolygonGen::Start() {
    setDots(number_of_dots);
    generateHull();
}

void PolygonGen::Update() {
    m_polygon.SetOriginal(TruncatedPosition());
}

void PolygonGen::Reflect(engine::FieldVisitor& v) {
    v.Visit("seed", seed);
    v.Visit("scaleFactor", scaleFactor);
    v.Visit("number_of_dots", number_of_dots);
    v.Visit("concavity", concavity);
    v.Visit("m_color", m_color);
}

}  // namespace geometry

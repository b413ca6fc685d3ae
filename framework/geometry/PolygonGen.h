#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "framework/geometry/HullTypes.h"
#include "framework/geometry/SimplePolygon.h"

namespace geometry {

// Generates a random point cloud at start, outlines it with a concave hull and keeps the
// outline as a counter-clockwise, linked polygon whose offset follows this node's position
// (x and y truncated to integers).
class PolygonGen : public engine::Component {
    TC_COMPONENT(PolygonGen)
public:
    std::vector<Node> dot_list;
    int seed = 0;
    int scaleFactor = 10;
    int number_of_dots = 100;
    double concavity = 0.0;
    engine::Color m_color{0, 0, 1, 1};
    SimplePolygon m_polygon;

    // n points with ids 0..n-1 and integer coordinates 0..99 from a generator seeded by `seed`;
    // later repeats of a position are dropped.
    void setDots(int n);
    void generateHull();

    // The cloud setDots makes, for callers without a component.
    static std::vector<Node> MakeDots(int seed, int n);
    // Outline of `dots` as a linked, counter-clockwise polygon offset by `original`.
    static void BuildPolygon(const std::vector<Node>& dots, double concavity, int scaleFactor,
                             engine::Vec2 original, SimplePolygon& polygon);

    engine::Vec2 TruncatedPosition() const;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace geometry

#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "framework/geometry/PolygonGen.h"

namespace geometry {

// Shows whether this node's position (x, y) lies inside a generated polygon; tested again
// whenever the node or the polygon moves.
class PointPolygonIntersection : public engine::Component {
    TC_COMPONENT(PointPolygonIntersection)
public:
    engine::Ref<PolygonGen> m_oPolygon;

    const std::string& Text() const { return m_sText; }
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    std::optional<engine::Vec2> m_oLastPoint;
    engine::Vec2 m_vLastOriginal{0, 0};
    std::string m_sText;
};

}  // namespace geometry

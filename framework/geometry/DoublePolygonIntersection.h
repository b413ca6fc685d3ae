#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "framework/geometry/PolygonGen.h"

namespace geometry {

// Shows whether two generated polygons overlap (a vertex of one inside the other) and logs
// the time the test took; tested again whenever either polygon moves.
class DoublePolygonIntersection : public engine::Component {
    TC_COMPONENT(DoublePolygonIntersection)
public:
    engine::Ref<PolygonGen> m_oFirst;
    engine::Ref<PolygonGen> m_oSecond;

    const std::string& Text() const { return m_sText; }
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    std::optional<std::pair<engine::Vec2, engine::Vec2>> m_oLastOriginals;
    std::string m_sText;
};

}  // namespace geometry

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "framework/geometry/SimplePolygon.h"

namespace geometry {

// Reads its children's positions (x, y) as a polygon every frame and shows its winding.
class PolygonLoopDir : public engine::Component {
    TC_COMPONENT(PolygonLoopDir)
public:
    const std::string& Text() const { return m_sText; }

protected:
    void Update() override;

private:
    SimplePolygon m_oPolygon;
    std::string m_sText;
};

}  // namespace geometry

#pragma once

#include <string>

#include "engine/core/Component.h"

namespace geometry {

// Reads its first four children's positions (x, y) as two segments and shows whether they
// cross; shows nothing with fewer children.
class SegmentsCross : public engine::Component {
    TC_COMPONENT(SegmentsCross)
public:
    const std::string& Text() const { return m_sText; }

protected:
    void Update() override;

private:
    std::string m_sText;
};

}  // namespace geometry

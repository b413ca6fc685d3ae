#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/input/touch/TouchInput.h"

namespace engine {
class FieldVisitor;
}

namespace engine::touch {

class Selectable;

// Which fingers a gesture listens to.
struct FingerFilter {
    bool m_bIgnoreStartedOverGui = true;
    // Leave out fingers lifted this frame.
    bool m_bIgnoreUpFingers = false;
    // With a count above 0, no fingers unless exactly that many pass the other tests.
    int m_iRequiredFingerCount = 0;
    // When set, only the fingers that selected this selectable.
    Ref<Selectable> m_oRequiredSelectable;

    FingerFilter() = default;
    explicit FingerFilter(bool ignoreStartedOverGui)
        : m_bIgnoreStartedOverGui(ignoreStartedOverGui) {}

    std::vector<const TouchFinger*> GetFingers() const;
    void Reflect(FieldVisitor& v);
};

}  // namespace engine::touch

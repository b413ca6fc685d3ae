/*
 * Narrows the frame's fingers to those a gesture should react to, testing each finger first and
 * the head count last.
 */
#include "engine/input/touch/FingerFilter.h"

#include "engine/core/Reflect.h"
#include "engine/input/touch/Selectable.h"

namespace engine::touch {

std::vector<const TouchFinger*> FingerFilter::GetFingers() const {
    // These point into TouchInput's own list, which is rebuilt on a later frame, so use them
    // within the frame and don't store them.
    std::vector<const TouchFinger*> out;
    Selectable* required = m_oRequiredSelectable.Get();
    for (const TouchFinger& f : TouchInput::Fingers()) {
        if (m_bIgnoreStartedOverGui && f.startedOverGui)
            continue;
        if (m_bIgnoreUpFingers && f.up)
            continue;
        if (required && !required->IsSelectedBy(f.index))
            continue;
        out.push_back(&f);
    }
    // All or nothing: with 2 required and 3 passing, the result is empty, not the first two.
    if (m_iRequiredFingerCount > 0 && static_cast<int>(out.size()) != m_iRequiredFingerCount)
        out.clear();
    return out;
}

void FingerFilter::Reflect(FieldVisitor& v) {
    v.Visit("m_bIgnoreStartedOverGui", m_bIgnoreStartedOverGui);
    v.Visit("m_bIgnoreUpFingers", m_bIgnoreUpFingers);
    v.Visit("m_iRequiredFingerCount", m_iRequiredFingerCount);
    v.Visit("m_oRequiredSelectable", m_oRequiredSelectable);
}

}  // namespace engine::touch

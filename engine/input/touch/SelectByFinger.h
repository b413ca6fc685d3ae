#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/input/touch/TouchInput.h"

namespace engine {
class Camera;
}

namespace engine::touch {

class Selectable;

enum class SelectTrigger { FingerDown, FingerUp, FingerTap };

// Picks the selectable under a finger: a ray from the camera through the finger, the first
// collider hit in the layer mask, and the Selectable on its node or above. Place one in a scene.
class SelectByFinger : public Component {
    TC_COMPONENT(SelectByFinger)
public:
    Camera* camera() const;
    void SetCamera(Camera* camera);
    uint32_t layerMask() const { return static_cast<uint32_t>(m_iLayerMask); }
    void SetLayerMask(uint32_t mask) { m_iLayerMask = static_cast<int64_t>(mask); }
    SelectTrigger trigger() const { return m_eSelectOn; }
    void SetTrigger(SelectTrigger t) { m_eSelectOn = t; }

    // The selectable under a screen point, or null.
    Selectable* Pick(Vec2 screenPoint) const;
    // Selects what lies under the finger (deselecting the previous choice); true when found.
    bool SelectScreenPosition(const TouchFinger& finger);

    void Reflect(FieldVisitor& v) override;

protected:
    void Update() override;

private:
    Ref<Camera> m_oCamera;  // null: the main camera
    int64_t m_iLayerMask = 0xffffffff & ~(1 << 2);
    SelectTrigger m_eSelectOn = SelectTrigger::FingerTap;
    bool m_bIgnoreStartedOverGui = true;
    bool m_bDeselectOthers = true;
    float m_fMaxDistance = 1000;
    Ref<Selectable> m_oLast;
};

}  // namespace engine::touch

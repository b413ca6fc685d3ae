/*
 * Turns finger events into selections of scene objects. Update walks the frame's fingers and hands
 * those matching the trigger to SelectScreenPosition, which finds the target with Pick, deselects
 * the earlier choice and selects the new one. The last choice is remembered between frames so that
 * it can be released later.
 */
#include "engine/input/touch/SelectByFinger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/input/touch/Selectable.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine::touch {

Camera* SelectByFinger::camera() const {
    if (Camera* c = m_oCamera.Get())
        return c;
    return Camera::main();
}

void SelectByFinger::SetCamera(Camera* camera) {
    m_oCamera = Ref<Camera>(camera);
}

Selectable* SelectByFinger::Pick(Vec2 screenPoint) const {
    Camera* cam = camera();
    if (!cam)
        return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit, m_fMaxDistance, layerMask()))
        return nullptr;
    GameObject* go = hit.gameObject();
    if (!go)
        return nullptr;
    Selectable* s = go->GetComponentInParent<Selectable>();
    // A Selectable that is found but inactive or disabled counts as a miss; nothing behind it is
    // tried.
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

bool SelectByFinger::SelectScreenPosition(const TouchFinger& finger) {
    Selectable* s = Pick(finger.screenPosition);
    // Runs before the null check, so firing over empty space still clears the earlier choice.
    // Hitting the same object again skips this and goes straight to Select.
    if (m_bDeselectOthers)
        if (Selectable* last = m_oLast.Get(); last && last != s)
            last->Deselect();
    if (!s)
        return false;
    m_oLast = Ref<Selectable>(s);
    s->Select(finger);
    return true;
}

void SelectByFinger::Update() {
    // Copies: a selection handler may touch the scene and re-read the fingers.
    std::vector<TouchFinger> fingers = TouchInput::Fingers();
    // A selection listener may destroy this component, so the loop checks before it reads another
    // member.
    Ref<SelectByFinger> self(this);
    for (const TouchFinger& f : fingers) {
        if (!self)
            return;
        if (m_bIgnoreStartedOverGui && f.startedOverGui)
            continue;
        bool fire = (m_eSelectOn == SelectTrigger::FingerDown && f.down) ||
                    (m_eSelectOn == SelectTrigger::FingerUp && f.up) ||
                    (m_eSelectOn == SelectTrigger::FingerTap && f.tap);
        if (fire)
            SelectScreenPosition(f);
    }
}

void SelectByFinger::Reflect(FieldVisitor& v) {
    v.Visit("m_oCamera", m_oCamera);
    v.Visit("m_iLayerMask", m_iLayerMask);
    v.Visit("m_eSelectOn", m_eSelectOn);
    v.Visit("m_bIgnoreStartedOverGui", m_bIgnoreStartedOverGui);
    v.Visit("m_bDeselectOthers", m_bDeselectOthers);
    v.Visit("m_fMaxDistance", m_fMaxDistance);
}

}  // namespace engine::touch

/*
 * Turns finger lifts into object taps and keeps the hover glow on the object under the mouse.
 * Update arms a finger when it lands on the scene in a running level, and on its lift casts from
 * the landing point and hands the finger to the object found. Hovering uses the same Pick, so the
 * glow shows what a click would take.
 */
#include "gameplay/ModelPicker.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/touch/TouchInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/ModelItem.h"

namespace game {

using namespace engine;
using namespace engine::touch;

namespace {
uint32_t PickMask() {
    uint32_t mask = Physics::kDefaultRaycastLayers;
    int actor = Layers::NameToLayer("ActorUI");
    // An undefined layer gives a negative number, which must not reach the shift. Layer 8 would
    // clear bit 256.
    if (actor >= 0)
        mask &= ~(1u << actor);
    return mask;
}
}  // namespace

void ModelPicker::OnEnable() {
    TouchInput::SetOverInterfaceTest(
        [](Vec2 p) { return EventSystem::IsScreenPointOverInterface(p); });
}

void ModelPicker::OnDisable() {
    SetHovered(nullptr);
    // Fingers still down are forgotten, so lifting them after the picker is enabled again selects
    // nothing.
    m_lArmedFingers.clear();
}

Camera* ModelPicker::SceneCamera() const {
    if (Camera* c = m_oCamera.Get())
        return c;
    return Camera::main();
}

ModelItem* ModelPicker::Pick(Vec2 screenPoint) const {
    if (ModelItem* item = PickExactly(screenPoint))
        return item;
    // The colliders fit the objects loosely: a finger on an object's rim, or on a gap inside
    // it (between two cherries), still takes it. Rings of probes around the point, nearest first.
    float unit = Screen::viewport().height / 1280.0f;
    // Radii scale with the viewport height: at 2560 pixels the unit is 2 and the rings lie at 16,
    // 32 and 48 pixels. A complete miss costs 25 rays, the exact one and 24 probes.
    for (float radius : {8.0f, 16.0f, 24.0f})
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * 45.0f * math::kDeg2Rad;
            if (ModelItem* item =
                    PickExactly(screenPoint + Vec2(std::cos(a), std::sin(a)) * radius * unit))
                return item;
        }
    return nullptr;
}

ModelItem* ModelPicker::PickExactly(Vec2 screenPoint) const {
    Camera* cam = SceneCamera();
    if (!cam)
        return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit, m_fMaxDistance, PickMask(),
                          false))
        return nullptr;
    GameObject* go = hit.gameObject();
    // The collider may sit on a child, so the item is looked for upwards. A hit without an enabled
    // item counts as a miss.
    ModelItem* item = go ? go->GetComponentInParent<ModelItem>() : nullptr;
    return item && item->isActiveAndEnabled() ? item : nullptr;
}

ModelItem* ModelPicker::hovered() const {
    return m_oHovered.Get();
}

void ModelPicker::SetHovered(ModelItem* item) {
    ModelItem* old = m_oHovered.Get();
    // Update calls this every frame, so an unchanged target returns before any renderer is
    // touched.
    if (old == item)
        return;
    if (old)
        old->SetHighlight(false);
    m_oHovered = Ref<ModelItem>(item);
    if (item)
        item->SetHighlight(true);
}

void ModelPicker::Update() {
    bool running = GameSceneManager::m_eGameStat == RUNNING_STAT;
    // Copies: taking an object may change the scene and re-read the fingers.
    std::vector<TouchFinger> fingers = TouchInput::Fingers();
    Ref<ModelPicker> self(this);
    for (const TouchFinger& f : fingers) {
        // The object taken for an earlier finger may have led to this picker being destroyed, so
        // it is checked before members are used again.
        if (!self)
            return;
        // Arming comes before the lift test, so a finger that lands and lifts within one frame
        // still counts as a tap.
        if (f.down && running && !f.startedOverGui)
            m_lArmedFingers.push_back(f.index);
        if (!f.up)
            continue;
        // The index is removed on every lift, even when the tap is then refused; otherwise a later
        // finger with the same index would find itself armed.
        bool armed = std::erase(m_lArmedFingers, f.index) > 0;
        if (!armed || !running || f.startedOverGui)
            continue;
        if (ModelItem* item = Pick(f.startScreenPosition))
            item->OnSelectedFinger(f);
    }
    if (!self)
        return;
    ModelItem* hover = nullptr;
    if (m_bHoverHighlight && running && Input::touchCount() == 0) {
        Vec2 mouse = Input::mousePosition();
        if (!EventSystem::IsScreenPointOverInterface(mouse))
            hover = Pick(mouse);
    }
    // Hover is null while the level isn't running, a finger is down or the mouse is over the
    // interface, which takes the glow away.
    SetHovered(hover);
}

void ModelPicker::Reflect(FieldVisitor& v) {
    v.Visit("m_oCamera", m_oCamera);
    v.Visit("m_bHoverHighlight", m_bHoverHighlight);
    v.Visit("m_fMaxDistance", m_fMaxDistance);
}

}  // namespace game

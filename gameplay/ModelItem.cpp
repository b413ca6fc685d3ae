/*
 * Carries one object from the heap to the tray and back. A tap that stayed within the slop is
 * published on the bus, MoveTo flies the object to its place, and arrival sets IsSelected, which
 * makes Update spin it. Reset undoes all this with the position, scale and layer that Start
 * recorded, so Start has to run first.
 */
#include "gameplay/ModelItem.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/input/touch/TouchInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tweening/Tweens.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameSounds.h"
#include "gameplay/LevelBus.h"

namespace game {

using namespace engine;
using namespace engine::touch;

void ModelItem::Start() {
    // Players who tell colours apart poorly can show each kind's symbol (off by default).
    if (Transform* symbol = transform()->Find("Model/Symbol"))
        symbol->gameObject()->SetActive(Settings::GetInt(kShowKindSymbolsKey, 0) != 0);
    // Reset puts these three values back, so they must be read before anything moves, scales or
    // relayers the object.
    m_v3LocalPosition = transform()->localPosition();
    m_v3LocalScale = transform()->localScale();
    m_iDefaultLayer = gameObject()->layer();
}

void ModelItem::OnSelectedFinger(const TouchFinger& finger) {
    if (Use.m_bIgnoreStartedOverGui && finger.startedOverGui)
        return;
    // A hair of float rounding on top of the slop still counts as within it.
    if (glm::length(finger.lastScreenPosition - finger.startScreenPosition) > kTapSlop + 1e-3f)
        return;
    Select();
}

void ModelItem::Select() {
    ModelItem* self = this;
    // A subscriber may destroy this object while handling the message, so it is checked before the
    // sound plays.
    Ref<ModelItem> alive(this);
    LevelBus::Publish<ModelItem*>("", self);
    if (alive)
        GameSounds::PlayAction(GameSounds::ModelClickAudio);
}

void ModelItem::MoveTo(float x, float y, float z, std::function<void()> callback) {
    Vec3 to(x, y, z);
    float distance = glm::length(to - transform()->position());
    // A new move takes over from one still running (two tweens on one transform would fight
    // and could leave the object in the wrong slot); the callbacks of the move it replaced
    // still run, when this one arrives.
    if (m_oMoveAnimal.IsActive())
        m_oMoveAnimal.Kill();
    if (callback)
        m_lPendingCallbacks.push_back(std::move(callback));
    Ref<ModelItem> self(this);
    m_oMoveAnimal = tweening::Move(transform(), to, distance / kMoveSpeed).OnComplete([self] {
        ModelItem* item = self.Get();
        if (!item)
            return;
        item->IsSelected = true;
        // The list is moved to a local before the calls because a callback may start another move,
        // which adds to the member list, or destroy this object. IsSelected is already set when
        // they run.
        auto pending = std::move(item->m_lPendingCallbacks);
        item->m_lPendingCallbacks.clear();
        for (auto& cb : pending) cb();
    });
}

// Encloses the visible meshes in one box along this object's own axes and compares the sides. A
// side must be under 0.8 of the height to win: size (1, 2, 1.5) gives x, (2, 2, 1) gives z, and
// (1.7, 2, 1.7) stays with y.
Vec3 ModelItem::FlatAxis() const {
    Vec3 mn(1e30f), mx(-1e30f);
    const Mat4 toLocal = transform()->worldToLocalMatrix();
    gameObject()->Walk([&](const GameObject* go) {
        if (!go->activeInHierarchy())
            return false;
        for (Renderer* r : go->GetComponents<Renderer>()) {
            if (!r->enabled() || !r->sharedMesh())
                continue;
            const Bounds& b = r->sharedMesh()->bounds();
            const Mat4 m = toLocal * r->transform()->localToWorldMatrix();
            // The three low bits of c choose the sign on x, y and z, so 0 to 7 visit every corner;
            // 5 is (+, -, +).
            for (int c = 0; c < 8; ++c) {
                Vec3 corner =
                    b.center + Vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1) * b.extents;
                Vec3 p = Vec3(m * Vec4(corner, 1));
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
        }
        return false;
    });
    // The box starts inside out, so it is still inverted when no mesh was found.
    if (mn.x > mx.x)
        return {0, 1, 0};
    Vec3 size = mx - mn;
    // Ties keep the vertical axis, so objects without a flat side turn as before.
    if (size.x < size.y * 0.8f && size.x <= size.z)
        return {1, 0, 0};
    if (size.z < size.y * 0.8f && size.z < size.x)
        return {0, 0, 1};
    return {0, 1, 0};
}

void ModelItem::Update() {
    // At 60 degrees per second a full turn takes six seconds, whatever the frame rate.
    if (IsSelected)
        transform()->Rotate(m_vSpinAxis * (kSpinDegreesPerSecond * Time::deltaTime()));
}

void ModelItem::Reset() {
    // Tweens stop before the position and scale are restored, or they would overwrite them.
    // Dropping the waiting callbacks keeps an abandoned flight from reporting its arrival later.
    tweening::Kill(transform());
    m_oMoveAnimal = {};
    m_lPendingCallbacks.clear();
    transform()->SetLocalPosition(m_v3LocalPosition);
    transform()->SetLocalScale(m_v3LocalScale);
    IsSelected = false;
    gameObject()->SetLayerRecursively(m_iDefaultLayer);
    SetCollidersEnabled(true);
    // A body that is still there keeps its own mass and drag; the values below are for a newly
    // added one.
    if (!GetComponent<Rigidbody>()) {
        auto* rb = gameObject()->AddComponent<Rigidbody>();
        rb->SetMass(5);
        rb->SetDrag(1);
    }
    if (GameSceneManager* scene = GameSceneManager::Instance())
        scene->AddItem(this);
}

void ModelItem::SetCollidersEnabled(bool enabled) {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
        c->SetEnabled(enabled);
}

void ModelItem::SetHighlight(bool on) {
    if (m_bHighlight == on)
        return;
    m_bHighlight = on;
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) {
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        if (on) {
            block.SetFloat("_Emission", 0.45f);
            block.SetFloat("_Rim", 0.9f);
        } else {
            // Clears the whole block, so any other property override on the renderer goes with the
            // glow.
            block.Clear();
        }
        r->SetPropertyBlock(block);
    }
}

void ModelItem::Reflect(FieldVisitor& v) {
    v.Visit("m_iModelNo", m_iModelNo);
    v.Visit("m_bIgnoreStartedOverGui", Use.m_bIgnoreStartedOverGui);
}

}  // namespace game

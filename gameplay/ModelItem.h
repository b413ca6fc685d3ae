#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tweening/Tween.h"

namespace engine::touch {
struct TouchFinger;
}

namespace game {

// Settings key: 1 shows a symbol on every object kind (for colour-vision deficiency).
inline constexpr const char* kShowKindSymbolsKey = "ShowKindSymbols";

// One pickable object of a level: made from a kind's template, on the play area with a rigid
// body, then flying to the tray, then spinning in its slot until it combines or is put back.
class ModelItem : public engine::Component {
    TC_COMPONENT(ModelItem)
public:
    // Which fingers count: not those that started over the interface.
    struct FingerUse {
        bool m_bIgnoreStartedOverGui = true;
    };
    FingerUse Use;

    bool IsSelected = false;
    int m_iModelNo = -1;
    engine::tweening::Tween m_oMoveAnimal;
    engine::Vec3 m_v3LocalPosition{0, 0, 0};
    engine::Vec3 m_v3LocalScale{1, 1, 1};
    int m_iDefaultLayer = 0;

    // Pixels a finger may move between landing and lifting and still count as a tap.
    static constexpr float kTapSlop = 10;
    // Tray flights, in world units per second.
    static constexpr float kMoveSpeed = 40;
    static constexpr float kSpinDegreesPerSecond = 60;

    // A finger that selected this object; drags are ignored.
    virtual void OnSelectedFinger(const engine::touch::TouchFinger& finger);
    // Publishes the object as tapped and plays the click sound.
    void Select();
    void MoveTo(float x, float y, float z, std::function<void()> callback = {});
    void MoveTo(engine::Vec3 p, std::function<void()> callback = {}) {
        MoveTo(p.x, p.y, p.z, std::move(callback));
    }
    // Back onto the play area where it started, falling again.
    void Reset();

    // Colliders on or below the object switch on and off with its place (play area or tray).
    void SetCollidersEnabled(bool enabled);
    // The object's own axis (x, y or z) along which it is thinnest: a flat object shows its
    // face when this axis points at the viewer.
    engine::Vec3 FlatAxis() const;
    // The local axis the object spins about in the tray (its flat axis, pointed at the viewer).
    engine::Vec3 m_vSpinAxis{0, 1, 0};
    // A glow used by the hover highlight.
    void SetHighlight(bool on);
    bool highlighted() const { return m_bHighlight; }

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    bool m_bHighlight = false;
    std::vector<std::function<void()>> m_lPendingCallbacks;
};

}  // namespace game

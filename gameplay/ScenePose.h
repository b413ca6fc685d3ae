#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

// Keeps a node at a fixed world pose whatever its parent does: the level scene lives inside
// the game page, whose canvas is scaled and turned to face the interface camera, yet its play
// area must stay in world units (10 across the screen).
class ScenePose : public engine::Component {
    TC_COMPONENT(ScenePose)
public:
    engine::Vec3 m_vWorldPosition{0, 0, 0};
    engine::Vec3 m_vWorldEuler{0, 0, 0};
    float m_fWorldScale = 1;

    void Apply();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override { Apply(); }
    void LateUpdate() override;

private:
    uint64_t m_iParentVersion = 0;
};

// Makes a scene camera see what the interface camera sees (pose and projection), so an object
// keeps its place on screen when it moves from the play area into the tray layer.
//
// With m_bFrameHeap (the level's scene camera) it then frames the heap: the objects still on
// the play area fill the band between the lower edge of m_oAreaTop and the upper edge of
// m_oAreaBottom (interface nodes; the band spans their canvas's width), whatever their number.
// It zooms between m_fMinZoom (a full heap a little larger than the band) and m_fMaxZoom
// (a few objects), and eases towards a new framing at m_fEase per second (the first framing
// is taken at once). A new framing is chosen only when the heap no longer fits the current
// one, so taking one object after another does not move the rest. Orthographic cameras only.
class SceneCameraSync : public engine::Component {
    TC_COMPONENT(SceneCameraSync)
public:
    bool m_bFrameHeap = false;
    engine::Ref<engine::RectTransform> m_oAreaTop, m_oAreaBottom;
    float m_fMinZoom = 0.8f;
    float m_fMaxZoom = 2.5f;
    float m_fMargin = 0.6f;  // world units kept around each object's centre
    float m_fEase = 3;

    void Sync();
    float zoom() const { return m_fZoom; }
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override { Sync(); }
    void LateUpdate() override { Sync(); }

private:
    void FrameHeap(engine::Camera& self, const engine::Camera& ui);
    float m_fZoom = 1, m_fTargetZoom = 1;
    engine::Vec2 m_vOffset{0, 0}, m_vTargetOffset{0, 0};
    bool m_bFramed = false;
};

}  // namespace game

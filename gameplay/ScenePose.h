#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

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

// Makes a scene camera see exactly what the interface camera sees (pose and projection), so
// an object keeps its place on screen when it moves from the play area into the tray layer.
class SceneCameraSync : public engine::Component {
    TC_COMPONENT(SceneCameraSync)
public:
    void Sync();

protected:
    void Awake() override { Sync(); }
    void LateUpdate() override { Sync(); }
};

}  // namespace game

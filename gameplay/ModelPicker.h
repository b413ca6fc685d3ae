#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
namespace touch {
struct TouchFinger;
}
}  // namespace engine

namespace game {

class ModelItem;

// Picks objects of the play area with the pointer: a finger lifted within the tap slop of
// where it landed selects the topmost object under its landing point (a ray from the scene
// camera). Fingers that landed over the interface are left to it, and so are fingers that
// landed before the level was running (a tap on Play ends over the new heap). With
// m_bHoverHighlight the object a click would pick glows while the mouse rests over it.
class ModelPicker : public engine::Component {
    TC_COMPONENT(ModelPicker)
public:
    bool m_bHoverHighlight = true;
    float m_fMaxDistance = 1000;

    // The object under a screen point (or within a few pixels of it), or null.
    ModelItem* Pick(engine::Vec2 screenPoint) const;
    ModelItem* hovered() const;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Camera* SceneCamera() const;
    ModelItem* PickExactly(engine::Vec2 screenPoint) const;
    void SetHovered(ModelItem* item);
    engine::Ref<engine::Camera> m_oCamera;
    engine::Ref<ModelItem> m_oHovered;
    std::vector<int> m_lArmedFingers;  // landed on the scene while the level ran
};

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// A marker that faces the camera and shows a progress value through its material.
class ActorUI : public engine::Component {
    TC_COMPONENT(ActorUI)
public:
    engine::Ref<engine::Component> m_oProgress;  // a renderer
    void UpdateProgress(float progress);
    void HideUI();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    uint64_t m_iLastVersion = 0;
};

}  // namespace game

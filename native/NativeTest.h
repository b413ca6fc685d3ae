#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game::native {

// For a scene that exercises the bridge by hand: two controls, brought in front of their
// siblings five seconds after start.
class NativeTest : public engine::Component {
    TC_COMPONENT(NativeTest)

public:
    static constexpr int kFrontSiblingIndex = 100;
    static constexpr double kDelaySeconds = 5.0;

    engine::Ref<engine::GameObject> m_oBannerBtn;
    engine::Ref<engine::GameObject> m_oVideoBtn;

    void Reflect(engine::FieldVisitor& v) override;

    // Click handlers of the two controls.
    void OnBanner();
    void ShowVideo();

protected:
    void Start() override;

private:
    engine::Routine BringToFront();
};

// Registers the components of this library with the template loader.
void RegisterNativeComponents();

}  // namespace game::native

#pragma once

#include "app/shell/UIView.h"

namespace engine {
class Button;
}

namespace game {

// An advertisement page: its exit button plays the click sound and destroys the page.
class AdPageUI : public UIView {
    TC_COMPONENT(AdPageUI)
public:
    engine::Ref<engine::Button> exitButton;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

}  // namespace game

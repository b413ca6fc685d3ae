#pragma once

// The stand-in for the privacy page until the real page exists: a consent page whose "Agree"
// stores the consent and continues the start-up.

#include <functional>
#include <string>

#include "app/shell/App.h"
#include "app/shell/UIView.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

class PlaceholderPolicyPageUI : public UIView, public IConsentPage {
    TC_COMPONENT(PlaceholderPolicyPageUI)
public:
    engine::Ref<engine::Button> m_oConfirmButton;
    std::function<void()> m_oCallback;

    void SetConsentCallback(std::function<void()> callback) override { m_oCallback = std::move(callback); }
    // Stores the consent and saves the record before the start-up continues.
    void ClickConfirmButton();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

}  // namespace game

#pragma once

// Stand-ins for the home and privacy pages until the real pages exist: a titled full-screen
// page, and a consent page whose "Agree" stores the consent and continues the start-up.

#include <functional>

#include "app/shell/App.h"
#include "app/shell/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class PlaceholderPageUI : public UIView {
    TC_COMPONENT(PlaceholderPageUI)
public:
    engine::Ref<engine::Text> m_oTitleText;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    // The home page hides the host's splash mask itself.
    void Start() override;
};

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

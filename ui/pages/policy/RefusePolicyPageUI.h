#pragma once

// Shown over the consent page when the player does not agree: quit, or read the policy again.
// Refusing never changes the record.

#include "app/shell/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class PolicyPageUI;

class RefusePolicyPageUI : public UIView {
    TC_COMPONENT(RefusePolicyPageUI)
public:
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContentUpText;
    engine::Ref<engine::Text> m_oContentUnderText;
    engine::Ref<engine::Text> m_oRefuseButtonText;
    engine::Ref<engine::Text> m_oConfirmButtonText;
    engine::Ref<engine::Button> refuseButton;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<PolicyPageUI> policyPage;

    // Ends the program (the frame loop stops after this frame).
    void ClickRefuseButton();
    // The consent page again, and this page goes.
    void ClickConfirmButton();
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

}  // namespace game

#pragma once

// The feedback page of the player-info page: a suggestion and a contact, sent as one
// "feedback" usage event. Submit is clickable once a suggestion has been written.

#include "app/shell/UIView.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace game {

class FeedbackPageUI : public UIView {
    TC_COMPONENT(FeedbackPageUI)
public:
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContextText;
    engine::Ref<engine::Text> m_oConfirmButtonText;
    engine::Ref<engine::Button> m_oExitButton;
    engine::Ref<engine::Button> m_oSubmitButton;
    engine::Ref<engine::InputField> m_oSuggestion;
    engine::Ref<engine::InputField> m_oEmail;

    void ClickExitButton();
    // Reports "content|<suggestion>|contact|<contact>" (the transport encodes it), then goes.
    void ClickSubmitButton();
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

void RegisterPolicyPageComponents();

}  // namespace game

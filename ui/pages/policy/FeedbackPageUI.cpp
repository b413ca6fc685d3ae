/*
 * Runs the feedback form: Awake disables the submit button and binds the controls, the suggestion
 * field's end-of-edit event switches submit on or off, and submitting sends both texts as one
 * report and closes the page. Both buttons leave through Destroy, which first releases the timer
 * and the banner. The registration function at the end covers the consent and refusal pages as
 * well as this one.
 */
#include "ui/pages/policy/FeedbackPageUI.h"

#include <string>

#include "config/TextKeys.h"
#include "engine/core/Bind.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "net/AliLogConst.h"
#include "net/NetEdition.h"
#include "ui/pages/PageClicks.h"
#include "ui/pages/policy/PolicyPageUI.h"
#include "ui/pages/policy/RefusePolicyPageUI.h"
#include "ui/pages/policy/SystemPages.h"

namespace game {

void FeedbackPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContextText", m_oContextText);
    v.Visit("m_oConfirmButtonText", m_oConfirmButtonText);
    v.Visit("m_oExitButton", m_oExitButton);
    v.Visit("m_oSubmitButton", m_oSubmitButton);
    v.Visit("m_oSuggestion", m_oSuggestion);
    v.Visit("m_oEmail", m_oEmail);
}

void FeedbackPageUI::Awake() {
    UIView::Awake();
    if (engine::Button* b = m_oSubmitButton.Get())
        b->SetInteractable(false);
    SetCaption(m_oTitleText.Get(), TextKey::Feedback);
    SetCaption(m_oContextText.Get(), TextKey::Suggestion);
    SetCaption(m_oConfirmButtonText.Get(), TextKey::Submit);
    BindClick<&FeedbackPageUI::ClickExitButton>(m_oExitButton, this);
    BindClick<&FeedbackPageUI::ClickSubmitButton>(m_oSubmitButton, this);
    // The check runs when an edit ends, not on each keystroke. Clearing the field again disables
    // submit, while a text of blanks alone counts as written.
    if (engine::InputField* input = m_oSuggestion.Get())
        input->onEndEdit.AddListener(
            engine::Bind(this, [](FeedbackPageUI& page, const std::string& text) {
                if (engine::Button* b = page.m_oSubmitButton.Get())
                    b->SetInteractable(!text.empty());
            }));
}

void FeedbackPageUI::ClickExitButton() {
    PlayClickSound();
    Destroy();
}

void FeedbackPageUI::ClickSubmitButton() {
    PlayClickSound();
    // A field that is not bound reports as an empty string. The contact is optional, since it has
    // no say in whether submit is enabled.
    std::string suggestion = m_oSuggestion.Get() ? m_oSuggestion->text() : std::string();
    std::string contact = m_oEmail.Get() ? m_oEmail->text() : std::string();
    // What AppManager::Report forwards to; fire and forget.
    net::NetEdition::Report(net::AliLogConst::FEEDBACK,
                            net::AliLogConst::FeedbackValue(suggestion, contact));
    Destroy();
}

void FeedbackPageUI::Destroy() {
    // A second call on a closed page stops here, so it cannot resume the timer or hide a banner
    // that another page has since put up.
    if (!Alive())
        return;
    ReleaseTimerAndBanner();
    UIView::Destroy();
}

void RegisterPolicyPageComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<PolicyPageUI>();
    r.Add<RefusePolicyPageUI>();
    r.Add<FeedbackPageUI>();
}

}  // namespace game

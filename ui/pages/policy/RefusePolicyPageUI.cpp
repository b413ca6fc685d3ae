/*
 * Offers the two ways on after a refusal: one button asks the runtime to quit, the other shows the
 * consent page again and destroys this one. The consent page sets policyPage before showing this
 * page, and its Back handling calls ClickConfirmButton directly, so that method serves the device
 * key as well as the tap.
 */
#include "ui/pages/policy/RefusePolicyPageUI.h"

#include "config/TextKeys.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/pages/PageClicks.h"
#include "ui/pages/policy/PolicyPageUI.h"
#include "ui/pages/policy/SystemPages.h"

namespace game {

void RefusePolicyPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentUpText", m_oContentUpText);
    v.Visit("m_oContentUnderText", m_oContentUnderText);
    v.Visit("m_oRefuseButtonText", m_oRefuseButtonText);
    v.Visit("m_oConfirmButtonText", m_oConfirmButtonText);
    v.Visit("refuseButton", refuseButton);
    v.Visit("confirmButton", confirmButton);
}

void RefusePolicyPageUI::Awake() {
    UIView::Awake();
    SetCaption(m_oTitleText.Get(), TextKey::Privacy_policy);
    SetCaption(m_oContentUpText.Get(), TextKey::need_agree_Policy);
    SetCaption(m_oContentUnderText.Get(), TextKey::not_agree_explain);
    SetCaption(m_oRefuseButtonText.Get(), TextKey::Quit_application);
    SetCaption(m_oConfirmButtonText.Get(), TextKey::Look_again);
    BindClick<&RefusePolicyPageUI::ClickRefuseButton>(refuseButton, this);
    BindClick<&RefusePolicyPageUI::ClickConfirmButton>(confirmButton, this);
}

void RefusePolicyPageUI::ClickRefuseButton() {
    PlayClickSound();
    engine::log::Info("The player did not agree to the privacy policy; quitting");
    // Without a current runtime there is nothing to stop, and the page simply stays open.
    if (engine::Runtime* runtime = engine::Runtime::Current())
        runtime->RequestQuit();
}

void RefusePolicyPageUI::ClickConfirmButton() {
    PlayClickSound();
    // The consent page may already be gone; this page still closes then.
    if (PolicyPageUI* page = policyPage.Get())
        page->Show();
    Destroy();
}

void RefusePolicyPageUI::Destroy() {
    // Only the first call on a living page releases the timer and the banner.
    if (!Alive())
        return;
    ReleaseTimerAndBanner();
    UIView::Destroy();
}

}  // namespace game

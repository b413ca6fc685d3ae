/*
 * Sells one prop for gold or for a rewarded video and hands it over through a reward dialog. Open
 * creates the page, gives it its data and shows it; the buttons then lead to ClickExit, ClickVideo
 * or ClickGold. Both purchases end in GrantProp, which updates the record and publishes the new
 * stock. m_bIsClick blocks the three buttons from the moment a video is requested. The level timer
 * is resumed on exit and after a failed video, while a purchase leaves that to the reward dialog.
 */
#include "ui/pages/store/BuyItemTipPageUI.h"

#include <string>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "ui/pages/store/PageKit.h"

namespace game {

using namespace engine;

namespace {

// A null image or an unknown sprite leaves the current picture in place.
void SetSprite(Image* image, const char* path) {
    if (image)
        if (auto sprite = SpriteLoad::GetSprite(path))
            image->SetSprite(sprite);
}

void ResumeLevelTimer() {
    Messenger::Default().Publish<bool>(EventChannel::SetTimerStat, false);
}

}  // namespace

void BuyItemTipPageUI::Reflect(FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oLeftButtonText", m_oLeftButtonText);
    v.Visit("m_oDescribe", m_oDescribe);
    v.Visit("exitButton", exitButton);
    v.Visit("leftButton", leftButton);
    v.Visit("rightButton", rightButton);
    v.Visit("m_oADSIcon", m_oADSIcon);
    v.Visit("m_oIcon", m_oIcon);
    v.Visit("m_oPriceText", m_oPriceText);
}

void BuyItemTipPageUI::Awake() {
    UIView::Awake();
    pagekit::SetCaption(m_oTitleText, TextKey::Buy);
    pagekit::SetCaption(m_oLeftButtonText, TextKey::Free);
    pagekit::Bind(exitButton, this, &BuyItemTipPageUI::ClickExit);
    pagekit::Bind(leftButton, this, &BuyItemTipPageUI::ClickVideo);
    pagekit::Bind(rightButton, this, &BuyItemTipPageUI::ClickGold);
}

BuyItemTipPageUI* BuyItemTipPageUI::Open(BuyItemData data) {
    // The cast also yields null when the view has another type, so both failures meet the same
    // check. The data goes in before Show, so the page appears already filled.
    auto* page =
        dynamic_cast<BuyItemTipPageUI*>(ApplicationContext::Instance().GetUIView(kPath, nullptr));
    if (!page)
        return nullptr;
    page->SetData(std::move(data));
    page->Show(false);
    return page;
}

void BuyItemTipPageUI::SetData(BuyItemData data) {
    m_oBuyItemData = std::move(data);
    // A reference into the stored data: the corrected count is also the one that ClickVideo and
    // ClickGold later copy and grant.
    PropData& prop = m_oBuyItemData.m_oPropData;
    if (prop.m_iCount <= 0)
        prop.m_iCount = 1;
    if (Image* icon = m_oIcon.Get())
        if (auto sprite = SpriteLoad::GetPropSprite(prop.m_eType))
            icon->SetSprite(sprite);
    pagekit::SetFitted(m_oPriceText.Get(), std::to_string(prop.m_iPrice));
    // With m_iFreeCount at 0 the video button works; from 1 on it is disabled and drawn with the
    // other sprites.
    bool videoLeft = m_oBuyItemData.m_iFreeCount <= 0;
    if (Button* b = leftButton.Get()) {
        b->SetInteractable(videoLeft);
        SetSprite(b->GetComponent<Image>(), videoLeft ? "Sprites/按钮5" : "Sprites/按钮3");
    }
    SetSprite(m_oADSIcon.Get(), videoLeft ? "Sprites/看广告" : "Sprites/看广告1");
    pagekit::SetCaption(m_oDescribe, m_oBuyItemData.m_sDescrible);
    pagekit::SetCaption(m_oContentText, m_oBuyItemData.m_sItemName);
}

void BuyItemTipPageUI::ClickExit() {
    if (m_bIsClick)
        return;
    // Resumed here because Destroy does not touch the timer.
    ResumeLevelTimer();
    pagekit::ClickSound();
    Destroy();
}

void BuyItemTipPageUI::ClickVideo() {
    if (m_bIsClick)
        return;
    m_bIsClick = true;
    pagekit::ClickSound();
    Ref<BuyItemTipPageUI> self(this);
    // Releases the click flag if no answer arrives; an answer kills this fallback when the page
    // can still be reached.
    m_oFallback = pagekit::StartFallback(this, [self] {
        if (BuyItemTipPageUI* p = self.Get())
            p->m_bIsClick = false;
    });
    // The dialog is gone before the answer: it pays from these copies.
    PropData prop = m_oBuyItemData.m_oPropData;
    // Copied along with the prop, and tested before use because calling an empty std::function
    // throws.
    std::function<void(int)> callback = m_oBuyItemData.m_aCallBack;
    native::AppNative::getInstance().showRewardVideo(
        AppManager::PushADSCallBack([self, prop, callback](const native::VideoResult& result) {
            if (result.isVideoComplete()) {
                GrantProp(prop);
                if (callback)
                    callback(1);
            } else {
                // No reward dialog follows a failed video, so nothing else would restart the
                // timer.
                ResumeLevelTimer();
            }
            if (BuyItemTipPageUI* p = self.Get()) {
                p->m_oFallback.Kill();
                p->m_bIsClick = false;
            }
        }));
    Destroy();
}

void BuyItemTipPageUI::ClickGold() {
    if (m_bIsClick)
        return;
    pagekit::ClickSound();
    LocalGameData& record = LocalGameData::Instance();
    const PropData prop = m_oBuyItemData.m_oPropData;
    // A price equal to the gold held is accepted: 200 gold and a price of 200 leave 0. When gold
    // is short the dialog stays open with the timer still paused, and the video remains a choice.
    if (record.m_iGoldValue < prop.m_iPrice) {
        pagekit::ToastKey(TextKey::Insufficient_coins_watching_Ads);
        return;
    }
    // GrantProp opens another dialog and publishes a message, so the page is looked up again
    // before it is closed.
    Ref<BuyItemTipPageUI> self(this);
    record.UpdateItemData(GOLD_TYPE, -prop.m_iPrice);
    GrantProp(prop);
    if (BuyItemTipPageUI* p = self.Get())
        p->Destroy();
}

void BuyItemTipPageUI::GrantProp(const PropData& prop) {
    pagekit::ShowAward(prop);
    int stock = LocalGameData::Instance().UpdateItemData(prop.m_eType, prop.m_iCount);
    // The count sent is the record's new total, not the amount bought: holding 2 and buying 3
    // sends 5.
    Messenger::Default().Publish<PropData>(PropData{prop.m_eType, stock, 50});
}

void BuyItemTipPageUI::Destroy() {
    if (!Alive())
        return;
    native::AppNative::getInstance().hideNativeBanner();
    UIView::Destroy();
}

}  // namespace game

/*
 * Pays out one level's reward, either at once or after a rewarded video. SetData must come first,
 * because the claim uses the stored item for its level, type and count. Both routes go through
 * Claim, which updates LocalGameData, then show the reward dialog and close this one. Claiming
 * before closing matters: Destroy tells the list to redraw, and the rows then read the updated
 * record. While a video is pending m_bIsClick blocks the three buttons.
 */
#include "ui/pages/levelaward/LevelAwardReceivePageUI.h"

#include <string>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "app/shell/AppManager.h"
#include "app/shell/AudioManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "net/AliLogConst.h"
#include "net/NetEdition.h"
#include "ui/pages/PageClicks.h"
#include "ui/pages/store/PageKit.h"

namespace game {

namespace {

void ClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

// What AppManager::Report forwards to; reachable before the start scene has made the manager.
void Report(const std::string& value) {
    net::NetEdition::Report(net::AliLogConst::AD_AWARD, value);
}

// Same form as in the list rows: "+" before gold, "X" before a prop count.
std::string CountText(ItemType type, int count) {
    return (type == GOLD_TYPE ? "+" : "X") + std::to_string(count);
}

}  // namespace

void LevelAwardReceivePageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oReceiveButton", m_oReceiveButton);
    v.Visit("m_oAdsButton", m_oAdsButton);
    v.Visit("m_oIcon", m_oIcon);
    v.Visit("m_oCountText", m_oCountText);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oReceiveButtonText", m_oReceiveButtonText);
    v.Visit("m_oAdsButtonText", m_oAdsButtonText);
}

void LevelAwardReceivePageUI::Awake() {
    UIView::Awake();
    UpdateTitle(ScriptableLoad::GetLangueData(TextKey::You_got));
    if (engine::Text* t = m_oReceiveButtonText.Get())
        t->SetText(ScriptableLoad::GetLangueData(TextKey::directly_Claim));
    if (engine::Text* t = m_oAdsButtonText.Get())
        t->SetText(ScriptableLoad::GetLangueData(TextKey::Double_Rewards));
    BindClick<&LevelAwardReceivePageUI::ClickExitButton>(exitButton, this);
    BindClick<&LevelAwardReceivePageUI::ClickReceiveButton>(m_oReceiveButton, this);
    BindClick<&LevelAwardReceivePageUI::ClickAdsButton>(m_oAdsButton, this);
}

void LevelAwardReceivePageUI::SetData(const LevelAwardItem& item) {
    m_oLevelAwardItem = item;
    if (engine::Image* i = m_oIcon.Get())
        i->SetSprite(SpriteLoad::GetPropSprite(item.m_eType));
    if (engine::Text* t = m_oCountText.Get())
        t->SetText(CountText(item.m_eType, item.m_iCount));
}

void LevelAwardReceivePageUI::UpdateTitle(const std::string& text) {
    if (engine::Text* t = m_oTitleText.Get())
        t->SetText(text);
}

void LevelAwardReceivePageUI::ClickExitButton() {
    // Closing is refused while a video is pending; the guard sequence lifts this lock if no answer
    // comes.
    if (m_bIsClick)
        return;
    ClickSound();
    Destroy();
}

// The level is marked as claimed before the payment, and `count` may differ from the item's own
// count when the reward is doubled.
void LevelAwardReceivePageUI::Claim(const LevelAwardItem& item, int count) {
    LocalGameData& record = LocalGameData::Instance();
    record.AddLevelAwardData({item.m_iLevel, RECEIVED_STAT}, true, true);
    record.UpdateItemData(item.m_eType, count);
}

void LevelAwardReceivePageUI::ShowAwardTip(ItemType type, int count) {
    pagekit::ShowAward(PropData{type, count, kAwardTipPrice});
}

void LevelAwardReceivePageUI::ClickReceiveButton() {
    if (m_bIsClick)
        return;
    ClickSound();
    // A copy, so the calls below do not depend on the page's own field.
    const LevelAwardItem item = m_oLevelAwardItem;
    Claim(item, item.m_iCount);
    ShowAwardTip(item.m_eType, item.m_iCount);
    Destroy();
}

void LevelAwardReceivePageUI::ClickAdsButton() {
    if (m_bIsClick)
        return;
    m_bIsClick = true;
    engine::Ref<LevelAwardReceivePageUI> self(this);
    // Frees the buttons again if the video gives no answer, which would otherwise leave the dialog
    // locked.
    m_oGuard = pagekit::StartFallback(this, [self] {
        if (LevelAwardReceivePageUI* page = self.Get())
            page->m_bIsClick = false;
    });
    Report("start");
    // Captured by value in the callback, so the reward can still be paid once the dialog and its
    // fields are gone.
    const LevelAwardItem item = m_oLevelAwardItem;
    native::AppNative::getInstance().showRewardVideo(
        AppManager::PushADSCallBack([self, item](const native::VideoResult& result) {
            // A live dialog claims and closes itself; without one only the static claim runs.
            if (LevelAwardReceivePageUI* page = self.Get())
                page->OnVideoAnswer(result);
            else
                ClaimAfterVideo(item, result);
        }));
}

void LevelAwardReceivePageUI::ClaimAfterVideo(const LevelAwardItem& item,
                                              const native::VideoResult& result) {
    bool complete = result.isVideoComplete();
    // A reward of 3 pays 6 after a completed video and 3 after one that was cut short or failed.
    int count = complete ? item.m_iCount * 2 : item.m_iCount;
    Claim(item, count);
    Report(complete ? "success" : "fail");
    ShowAwardTip(item.m_eType, count);
}

void LevelAwardReceivePageUI::OnVideoAnswer(const native::VideoResult& result) {
    // Claiming and showing the reward run code outside this page, so the page is looked up again
    // before its fields are touched.
    engine::Ref<LevelAwardReceivePageUI> self(this);
    ClaimAfterVideo(m_oLevelAwardItem, result);
    LevelAwardReceivePageUI* page = self.Get();
    if (!page)
        return;
    // The answer has come, so the fallback must not fire any more. The lock is lifted before the
    // page closes.
    page->m_oGuard.Kill();
    page->m_bIsClick = false;
    page->Destroy();
}

void LevelAwardReceivePageUI::Destroy() {
    // A second call stops here, so the messages below go out once per dialog.
    if (!Alive())
        return;
    m_oGuard.Kill();
    Messenger::Default().Publish(EventChannel::SetTimerStat, false);
    native::AppNative::getInstance().hideNativeBanner();
    // Sent while the page's data is still there. The rewards list ignores the level in the message
    // and redraws all its visible rows.
    Messenger::Default().Publish(EventChannel::LevelAwardRefresh, m_oLevelAwardItem.m_iLevel);
    UIView::Destroy();
}

}  // namespace game

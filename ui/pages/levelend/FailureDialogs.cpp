/*
 * Runs the dialogs around a failed or abandoned level, and the one that quits the game.
 * SecondChanceDialog pauses the level and offers a rescue: its subclasses supply Rescue, which
 * passes the help back through m_aCallBack, while giving up or a failed video leads to the lose
 * page. The lose page charges energy as it is made, then retries or returns. The shared
 * GameSceneManager::m_eGameStat moves from paused to running or failed along the way. Handlers
 * that call out to other code hold a Ref to their page and check it before closing.
 */
#include "ui/pages/levelend/FailureDialogs.h"

#include <string>

#include "app/bus/EventChannel.h"
#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/ToastUI.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/LevelBus.h"
#include "native/AppNative.h"
#include "native/NativeRecords.h"
#include "ui/pages/levelend/LevelEndReports.h"

namespace game {

namespace {

void ShowLosePage(engine::Transform* parent) {
    // Null when the page cannot be made; the failure then goes without a lose page.
    if (UIView* page = ApplicationContext::Instance().GetUIView(LevelEndPage::kLosePage, parent))
        page->Show();
}

// A rewarded video whose answer reaches `handler` while the page lives.
template <class Page>
void RequestVideo(Page* page, void (Page::*handler)(const native::VideoResult&)) {
    // The Ref lets a late answer find out that the page has gone, in which case it is dropped and
    // the handler does not run.
    engine::Ref<Page> self(page);
    native::AppNative::getInstance().showRewardVideo(
        AppManager::PushADSCallBack([self, handler](const native::VideoResult& r) {
            if (Page* p = self.Get())
                (p->*handler)(r);
        }));
}

// The state is static, shared by the whole level scene rather than owned by a dialog.
void SetState(GameStat state) {
    GameSceneManager::m_eGameStat = state;
}

}  // namespace

// ---------------------------------------------------------------- second chances

void SecondChanceDialog::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("leftButton", leftButton);
    v.Visit("rightButton", rightButton);
}

// Binds what the second-chance dialogs share. The left button differs between them, so each
// subclass binds it in its own Awake after calling this one.
void SecondChanceDialog::Awake() {
    LevelEndPage::Awake();
    Bind(exitButton, &SecondChanceDialog::ClickGiveUp);
    Bind(rightButton, &SecondChanceDialog::ClickRightButton);
    // Pauses the level as soon as the dialog is made, before it is shown. The handlers below must
    // move the state on, or play stays paused.
    SetState(PAUSE_STAT);
}

void SecondChanceDialog::ClickGiveUp() {
    // Giving up is blocked while a video is pending, so its answer cannot rescue a level already
    // lost.
    if (m_bIsClick)
        return;
    // Set before the lose page is made, so that page already finds the level failed.
    SetState(FAILED_STAT);
    ClickSound();
    ShowLosePage(Parent());
    Destroy();
}

void SecondChanceDialog::ClickRightButton() {
    if (m_bIsClick)
        return;
    m_bIsClick = true;
    ClickSound();
    // If no answer arrives in time, the buttons work again and the state leaves the pause. The
    // cast holds because the page passed in is the one that started the fallback.
    StartFallback(kVideoFallbackSeconds, [](LevelEndPage* p) {
        static_cast<SecondChanceDialog*>(p)->m_bIsClick = false;
        SetState(RUNNING_STAT);
    });
    // VideoReport may return null for a dialog that reports nothing; the result handler makes the
    // same check.
    if (const char* report = VideoReport())
        LevelEndReports::Report(report, "start");
    RequestVideo(this, &SecondChanceDialog::OnVideoResult);
}

void SecondChanceDialog::OnVideoResult(const native::VideoResult& result) {
    // Stopped first, so the fallback cannot change the state after the outcome has been settled
    // here.
    StopFallback();
    m_bIsClick = false;
    // Rescue and the lose page run code that may close this page, so it is looked up again before
    // Destroy.
    engine::Ref<SecondChanceDialog> self(this);
    const char* report = VideoReport();
    if (result.isVideoComplete()) {
        // The help is applied while the level is still paused, and play resumes after it.
        Rescue();
        SetState(RUNNING_STAT);
        if (report)
            LevelEndReports::Report(report, "success");
    } else {
        if (report)
            LevelEndReports::Report(report, "fail");
        // Unlike giving up, this passes no parent and leaves the placement to GetUIView.
        ShowLosePage(nullptr);
        SetState(FAILED_STAT);
    }
    if (SecondChanceDialog* page = self.Get())
        page->Destroy();
}

// ---------------------------------------------------------------- full tray

void LoseOfFullGridTipPageUI::Reflect(engine::FieldVisitor& v) {
    SecondChanceDialog::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oClearAllText", m_oClearAllText);
    v.Visit("m_oClearOneText", m_oClearOneText);
    v.Visit("m_oPriceText", m_oPriceText);
}

void LoseOfFullGridTipPageUI::Awake() {
    SecondChanceDialog::Awake();
    SetCaption(m_oTitleText, TextKey::Out_of_Box);
    SetCaption(m_oContentText, TextKey::Remove_the_items_confirm);
    SetCaption(m_oClearAllText, TextKey::Remove_all);
    SetCaption(m_oClearOneText, TextKey::Remove_1_item);
    if (engine::Text* price = m_oPriceText.Get())
        price->SetText(std::to_string(kRemoveAllPrice));
    Bind(leftButton, &LoseOfFullGridTipPageUI::ClickLeftButton);
}

void LoseOfFullGridTipPageUI::ClickLeftButton() {
    if (m_bIsClick)
        return;
    ClickSound();
    LocalGameData& record = LocalGameData::Instance();
    // Holding exactly the price is enough. With too little, the dialog stays open and the level
    // paused, so the player can still choose the video or give up.
    if (record.m_iGoldValue < kRemoveAllPrice) {
        Toast::Show(ScriptableLoad::GetLangueData(TextKey::Not_enough_coins));
        return;
    }
    // Paid before the tray is cleared; the negative count takes the gold away.
    record.UpdateItemData(GOLD_TYPE, -kRemoveAllPrice);
    engine::Ref<LoseOfFullGridTipPageUI> self(this);
    // The local copy keeps the callback valid during the call even if the page and its field go
    // away. An unset callback is skipped.
    if (auto callback = m_aCallBack)
        callback(kRemoveAll);
    SetState(RUNNING_STAT);
    if (LoseOfFullGridTipPageUI* page = self.Get())
        page->Destroy();
}

// The video clears one item, where the paid button passes kRemoveAll to the same callback.
void LoseOfFullGridTipPageUI::Rescue() {
    if (auto callback = m_aCallBack)
        callback(1);
}

// ---------------------------------------------------------------- time out

void LoseOfTimeOutTipPageUI::Reflect(engine::FieldVisitor& v) {
    SecondChanceDialog::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oGiveUpText", m_oGiveUpText);
    v.Visit("m_oExtraTimeText", m_oExtraTimeText);
    v.Visit("m_oAddTimeText", m_oAddTimeText);
}

void LoseOfTimeOutTipPageUI::Awake() {
    SecondChanceDialog::Awake();
    SetCaption(m_oTitleText, TextKey::Time_up);
    SetCaption(m_oContentText, TextKey::extra_time);
    SetCaption(m_oGiveUpText, TextKey::Give_Up);
    SetCaption(m_oExtraTimeText, TextKey::Extra_Time);
    SetCaption(m_oAddTimeText, TextKey::Add_Time);
    // Here the left button is a second way to give up, beside the exit button bound by the base
    // class.
    Bind(leftButton, &LoseOfTimeOutTipPageUI::ClickGiveUp);
}

// The same callback field as in the full-tray dialog, but its argument here is an amount of extra
// time.
void LoseOfTimeOutTipPageUI::Rescue() {
    if (auto callback = m_aCallBack)
        callback(kExtraSeconds);
}

// ---------------------------------------------------------------- lose page

void LoseTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oContinueButtonText", m_oContinueButtonText);
    v.Visit("m_oEnergyText", m_oEnergyText);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oContinueButton", m_oContinueButton);
}

void LoseTipPageUI::Awake() {
    LevelEndPage::Awake();
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oContentText, TextKey::Challenge_Failed);
    SetCaption(m_oContinueButtonText, TextKey::Retry);
    // The cost of failing is taken when the page is made, not when a button is pressed, so it
    // applies whether the player retries or leaves. Each new lose page charges again.
    LocalGameData::Instance().UpdateEnergy(-kLevelEnergy, true);
    if (engine::Text* energy = m_oEnergyText.Get())
        energy->SetText("-" + std::to_string(kLevelEnergy));
    Bind(exitButton, &LoseTipPageUI::ClickExitButton);
    Bind(m_oContinueButton, &LoseTipPageUI::ClickContinueButton);
    ShowNativeBannerAtAds();
}

void LoseTipPageUI::Start() {
    AudioManager::ActionMusicControl(1, AudioManager::FailedAudio);
}

void LoseTipPageUI::ClickExitButton() {
    ClickSound();
    engine::Ref<LoseTipPageUI> self(this);
    // Leaving this page may destroy it along the way, hence the check through `self` before
    // Destroy.
    ReturnToPreviousPage();
    if (LoseTipPageUI* page = self.Get())
        page->Destroy();
}

void LoseTipPageUI::ClickContinueButton() {
    ClickSound();
    // The comparison is strict, so a player at exactly kInterstitialAfterLevel still gets no
    // interstitial.
    if (LocalGameData::Instance().m_iGameLevel > kInterstitialAfterLevel)
        native::AppNative::getInstance().showInsertVideo();
    engine::Ref<LoseTipPageUI> self(this);
    // Runs after the energy was charged in Awake, so the decision to start again or go back sees
    // the reduced amount.
    StartLevelOrReturn(Parent());
    if (LoseTipPageUI* page = self.Get())
        page->Destroy();
}

void LoseTipPageUI::Destroy() {
    if (!Alive())
        return;
    // The failure is reported on closing, by whichever route, and the flag keeps it to one report
    // per page. At level 12 the text reads "fail level-12".
    if (!m_bReported) {
        m_bReported = true;
        LevelEndReports::SubmitTask("level");
        LevelEndReports::Report(
            "level", "fail level-" + std::to_string(LocalGameData::Instance().m_iGameLevel));
    }
    LevelEndPage::Destroy();
}

// ---------------------------------------------------------------- leave level

void ExitCurrentLevelTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("confirmButton", confirmButton);
    v.Visit("continueButton", continueButton);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContextText", m_oContextText);
    v.Visit("ConfirmButtonText", ConfirmButtonText);
    v.Visit("ContinueButtonText", ContinueButtonText);
}

void ExitCurrentLevelTipPageUI::Awake() {
    LevelEndPage::Awake();
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oContextText, TextKey::confirm_exit_current_challenge);
    SetCaption(ConfirmButtonText, TextKey::Exit);
    SetCaption(ContinueButtonText, TextKey::Resume);
    // The exit and continue buttons both just close the dialog and resume the level; only confirm
    // leaves it.
    Bind(exitButton, &ExitCurrentLevelTipPageUI::ClickExitButton);
    Bind(confirmButton, &ExitCurrentLevelTipPageUI::ClickConfirmButton);
    Bind(continueButton, &ExitCurrentLevelTipPageUI::ClickContinueButton);
    ShowNativeBannerAtAds();
}

void ExitCurrentLevelTipPageUI::ClickExitButton() {
    ClickSound();
    Destroy();
}

void ExitCurrentLevelTipPageUI::ClickConfirmButton() {
    ClickSound();
    // Set before anything else, so that a Destroy triggered while returning does not restart the
    // countdown of a level being left.
    m_bLeaving = true;
    engine::Ref<ExitCurrentLevelTipPageUI> self(this);
    ReturnToPreviousPage();
    LocalGameData& record = LocalGameData::Instance();
    // Abandoning a level costs the same kLevelEnergy as failing it, but here it is charged on
    // confirmation, so opening the dialog and going back is free.
    record.UpdateEnergy(-kLevelEnergy, true);
    if (record.m_iGameLevel > kInterstitialAfterLevel)
        native::AppNative::getInstance().showInsertVideo();
    if (ExitCurrentLevelTipPageUI* page = self.Get())
        page->Destroy();
}

void ExitCurrentLevelTipPageUI::ClickContinueButton() {
    ClickSound();
    Destroy();
}

void ExitCurrentLevelTipPageUI::Destroy() {
    // Keeps a repeated call from publishing the resume message twice.
    if (!Alive())
        return;
    // However the dialog closes, short of leaving, the level goes on: the countdown resumes.
    if (!m_bLeaving)
        LevelBus::Publish<bool>(EventChannel::SetTimerStat, false);
    LevelEndPage::Destroy();
}

// ---------------------------------------------------------------- quit

void ExitGameTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContextText", m_oContextText);
    v.Visit("m_oConfirmButtonText", m_oConfirmButtonText);
    v.Visit("m_oCancelButtonText", m_oCancelButtonText);
    v.Visit("confirmButton", confirmButton);
    v.Visit("cancelButton", cancelButton);
}

void ExitGameTipPageUI::Awake() {
    LevelEndPage::Awake();
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oContextText, TextKey::exit_the_application);
    SetCaption(m_oConfirmButtonText, TextKey::Confirm);
    SetCaption(m_oCancelButtonText, TextKey::Cancel);
    Bind(confirmButton, &ExitGameTipPageUI::ClickConfirmButton);
    Bind(cancelButton, &ExitGameTipPageUI::ClickCancelButton);
    ShowNativeBannerAtAds();
}

void ExitGameTipPageUI::ClickConfirmButton() {
    // The dialog is not closed here, since the whole application is asked to quit.
    QuitApplication();
}

void ExitGameTipPageUI::ClickCancelButton() {
    ClickSound();
    Destroy();
}

}  // namespace game

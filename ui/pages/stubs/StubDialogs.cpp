/*
 * Runs the two-button dialogs that interrupt or end a level. The base Awake calls the subclass's
 * Setup for captions and entry effects, then routes the buttons to ClickLeft and ClickRight. These
 * handlers change the shared game state, the record or the current page, and close the dialog.
 * Where a callback or page change might already have removed the dialog, the handler takes a Ref
 * to itself first and looks it up again before calling Destroy.
 */
#include "ui/pages/stubs/StubDialogs.h"

#include <string>

#include "app/bus/EventChannel.h"
#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/ToastUI.h"
#include "app/shell/UIManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/LevelBus.h"
#include "net/NetHelper.h"

namespace game {

namespace {

constexpr const char* kLosePage = "Prefabs/LoseTipPage";
constexpr const char* kGamePage = "Prefabs/GamePage";
// Serves both as the energy needed to start another level and as the amount taken when one is lost
// or left.
constexpr int kLevelEnergy = 10;
// Compared with "greater than": level 100 can still be started, and a record at 101 means that all
// levels are done.
constexpr int kLastLevel = 100;

void ClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

}  // namespace

void StubDialogBase::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oLeftButton", m_oLeftButton);
    v.Visit("m_oLeftText", m_oLeftText);
    v.Visit("m_oRightButton", m_oRightButton);
    v.Visit("m_oRightText", m_oRightText);
}

void StubDialogBase::Awake() {
    UIView::Awake();
    Setup();
    engine::Ref<StubDialogBase> self(this);
    if (engine::Button* b = m_oLeftButton.Get())
        b->onClick.AddListener([self] {
            if (StubDialogBase* p = self.Get()) p->ClickLeft();
        });
    if (engine::Button* b = m_oRightButton.Get())
        b->onClick.AddListener([self] {
            if (StubDialogBase* p = self.Get()) p->ClickRight();
        });
}

void StubDialogBase::SetCaption(const engine::Ref<engine::Text>& text, std::string_view key) {
    if (engine::Text* t = text.Get()) t->SetText(ScriptableLoad::GetLangueData(key));
}

void StubDialogBase::ReturnToPreviousPage() {
    auto manager = ApplicationContext::Instance().Manager();
    // Without a manager there is no page to drop; the calling handler still goes on to close its
    // dialog.
    if (!manager) return;
    UIView* below = manager->Pop();
    manager->SetCurrentView(below);
}

void StubDialogBase::ShowLosePage(engine::Transform* parent) {
    if (UIView* page = ApplicationContext::Instance().GetUIView(kLosePage, parent)) page->Show();
}

// Reads the record as it stands now, so callers must credit or charge before calling. A loss page
// opened with 15 energy has already taken 10, and a retry with the remaining 5 is refused. The
// level limit is tested before the energy, so a player who has finished everything gets that toast
// even with no energy.
void StubDialogBase::StartNextLevel(engine::Transform* parent) {
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iGameLevel > kLastLevel) {
        Toast::Show(ScriptableLoad::GetLangueData(TextKey::All_Level_Clear));
        ReturnToPreviousPage();
        return;
    }
    if (record.m_iEnergyValue < kLevelEnergy) {
        Toast::Show(ScriptableLoad::GetLangueData(TextKey::Insufficient_energy_back_to_home));
        ReturnToPreviousPage();
        return;
    }
    UIView* next = ApplicationContext::Instance().GetUIView(kGamePage, parent);
    if (!next) {
        ReturnToPreviousPage();
        return;
    }
    // ReturnToPreviousPage makes the page below current, so the new page has to be set as current
    // after it, or it would not stay the current one. The Ref covers the case that the new page
    // goes away during that step.
    engine::Ref<UIView> nextRef(next);
    next->Show();
    ReturnToPreviousPage();
    if (UIView* page = nextRef.Get())
        if (auto manager = ApplicationContext::Instance().Manager()) manager->SetCurrentView(page);
}

// ---------------------------------------------------------------- full tray

void FullTrayDialogStub::Setup() {
    SetCaption(m_oTitleText, TextKey::Out_of_Box);
    SetCaption(m_oContentText, TextKey::Remove_the_items_confirm);
    SetCaption(m_oLeftText, TextKey::Give_Up);
    SetCaption(m_oRightText, TextKey::Remove_1_item);
    // The game pauses as soon as the dialog is set up, and each button must leave this state:
    // giving up sets FAILED_STAT, the other choice RUNNING_STAT.
    GameSceneManager::m_eGameStat = PAUSE_STAT;
}

void FullTrayDialogStub::ClickLeft() {
    ClickSound();
    GameSceneManager::m_eGameStat = FAILED_STAT;
    // The loss page is made under this dialog's parent, not under the dialog, so the Destroy that
    // follows does not take it along.
    ShowLosePage(Parent());
    Destroy();
}

void FullTrayDialogStub::ClickRight() {
    ClickSound();
    engine::Ref<FullTrayDialogStub> self(this);
    // Calling a local copy keeps the function alive even if it destroys the dialog that owns the
    // member. The state returns to running only afterwards, so the callback does its work while
    // the game is still paused.
    if (auto callback = m_aCallBack) callback(1);
    GameSceneManager::m_eGameStat = RUNNING_STAT;
    if (FullTrayDialogStub* p = self.Get()) p->Destroy();
}

// ---------------------------------------------------------------- time out

void TimeOutDialogStub::Setup() {
    SetCaption(m_oTitleText, TextKey::Time_up);
    SetCaption(m_oContentText, TextKey::extra_time);
    SetCaption(m_oLeftText, TextKey::Give_Up);
    SetCaption(m_oRightText, TextKey::Add_Time);
    GameSceneManager::m_eGameStat = PAUSE_STAT;
}

void TimeOutDialogStub::ClickLeft() {
    ClickSound();
    GameSceneManager::m_eGameStat = FAILED_STAT;
    ShowLosePage(Parent());
    Destroy();
}

void TimeOutDialogStub::ClickRight() {
    ClickSound();
    engine::Ref<TimeOutDialogStub> self(this);
    // Hands over the 60 seconds before the state returns to running, again through a local copy
    // that survives the dialog.
    if (auto callback = m_aCallBack) callback(kExtraSeconds);
    GameSceneManager::m_eGameStat = RUNNING_STAT;
    if (TimeOutDialogStub* p = self.Get()) p->Destroy();
}

// ---------------------------------------------------------------- lose page

void LosePageStub::Setup() {
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oContentText, TextKey::Challenge_Failed);
    SetCaption(m_oLeftText, TextKey::Home);
    SetCaption(m_oRightText, TextKey::Retry);
    // The charge is made when the page is set up, not on a click, so going home and retrying both
    // pay it.
    LocalGameData::Instance().UpdateEnergy(-kLevelEnergy, true);
}

void LosePageStub::Start() {
    AudioManager::ActionMusicControl(1, AudioManager::FailedAudio);
}

void LosePageStub::ClickLeft() {
    ClickSound();
    engine::Ref<LosePageStub> self(this);
    ReturnToPreviousPage();
    if (LosePageStub* p = self.Get()) p->Destroy();
}

void LosePageStub::ClickRight() {
    ClickSound();
    engine::Ref<LosePageStub> self(this);
    StartNextLevel(Parent());
    if (LosePageStub* p = self.Get()) p->Destroy();
}

void LosePageStub::Destroy() {
    // Both click handlers and other callers end up here; a page that is already dead returns at
    // once, so one loss is not submitted and reported twice. The level in the report is still the
    // lost one, since the loss page does not advance it.
    if (!Alive()) return;
    tc::NetHelper::submitTask("level", nullptr);
    if (AppManager* manager = AppManager::Instance())
        manager->Report("level", "fail level-" + std::to_string(LocalGameData::Instance().m_iGameLevel));
    UIView::Destroy();
}

// ---------------------------------------------------------------- leave level

void ExitLevelDialogStub::Setup() {
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oContentText, TextKey::confirm_exit_current_challenge);
    SetCaption(m_oLeftText, TextKey::Exit);
    SetCaption(m_oRightText, TextKey::Resume);
}

void ExitLevelDialogStub::ClickLeft() {
    ClickSound();
    engine::Ref<ExitLevelDialogStub> self(this);
    ReturnToPreviousPage();
    // Leaving costs as much as losing, but the charge is made on this click, so opening the dialog
    // and resuming is free.
    LocalGameData::Instance().UpdateEnergy(-kLevelEnergy, true);
    if (ExitLevelDialogStub* p = self.Get()) p->Destroy();
}

void ExitLevelDialogStub::ClickRight() {
    // Resuming changes neither the game state nor the record; this message is the dialog's only
    // signal to the level.
    LevelBus::Publish<bool>(EventChannel::SetTimerStat, false);
    ClickSound();
    Destroy();
}

// ---------------------------------------------------------------- won level

void SpecialAwardStub::Setup() {
    // The content text is left alone here, because SetStarNumber writes it once the amount is
    // known.
    SetCaption(m_oTitleText, TextKey::Level_Complete);
    SetCaption(m_oLeftText, TextKey::Home);
    SetCaption(m_oRightText, TextKey::Next);
}

void SpecialAwardStub::SetStarNumber(int number) {
    m_iStarNumber = number;
    if (engine::Text* t = m_oContentText.Get()) t->SetText("+" + std::to_string(number));
}

void SpecialAwardStub::Credit() {
    // Both buttons call this, and the flag is set before the record changes, so repeated clicks
    // pay only once. With a star number of 3 the record gets 3 gold and one level.
    if (m_bCredited) return;
    m_bCredited = true;
    LocalGameData& record = LocalGameData::Instance();
    record.UpdateItemData(GOLD_TYPE, m_iStarNumber);
    record.UpdateItemData(LEVEL_TYPE, 1);
}

void SpecialAwardStub::ClickLeft() {
    ClickSound();
    Credit();
    engine::Ref<SpecialAwardStub> self(this);
    ReturnToPreviousPage();
    if (SpecialAwardStub* p = self.Get()) p->Destroy();
}

void SpecialAwardStub::ClickRight() {
    ClickSound();
    // Must come before StartNextLevel, which tests the advanced level: winning level 100 makes it
    // 101, so the player gets the "all clear" toast instead of a new game page.
    Credit();
    engine::Ref<SpecialAwardStub> self(this);
    StartNextLevel(Parent());
    if (SpecialAwardStub* p = self.Get()) p->Destroy();
}

// The base class is left out because it is abstract and cannot be instantiated from a template.
void RegisterStubPageComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<FullTrayDialogStub>();
    r.Add<TimeOutDialogStub>();
    r.Add<LosePageStub>();
    r.Add<ExitLevelDialogStub>();
    r.Add<SpecialAwardStub>();
}

}  // namespace game

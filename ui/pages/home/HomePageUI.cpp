/*
 * Drives the home page: it paints the player's record, builds the level map, opens the dialogs and
 * keeps the energy and treasure countdowns going. Awake fills the view once, connects the buttons
 * and subscribes to LocalGameData messages, which run UpdateViewData again. A sequence then calls
 * Tick each second; Hide pauses it and Show resumes it. Dialogs go through ShowDialog, which keeps
 * a handle per page name and builds a page again once its handle is empty. The record is shared
 * with the chest page, whose buttons depend on the m_bTreasureCanOpen flag set here.
 */
#include "ui/pages/home/HomePageUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/UIManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "data/GameTime.h"
#include "data/LocalGameData.h"
#include "engine/core/Bind.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "gameplay/LevelWarmup.h"
#include "native/AppNative.h"
#include "ui/pages/home/LevelMap.h"
#include "ui/pages/player/PageBindings.h"
#include "ui/pages/player/PlayerPages.h"
#include "ui/pages/player/StringAlgorithm.h"

namespace game {
namespace {

constexpr int kNickNameWidth = 8;

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get())
        t->SetText(value);
}

void SetActive(engine::GameObject* go, bool active) {
    if (go)
        go->SetActive(active);
}

void ClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

// Pads to two digits without cutting: 7 becomes "07", while 100 stays "100".
std::string TwoDigits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

// One lock for all instances; ShowDialog holds it while it looks up or creates a page.
std::mutex HomePageUI::_instanceLock;

void HomePageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("testButton", testButton);
    v.Visit("playerInfoButton", playerInfoButton);
    v.Visit("energyBuyButton", energyBuyButton);
    v.Visit("goldBuyButton", goldBuyButton);
    v.Visit("expButton", expButton);
    v.Visit("m_oLevelButton", m_oLevelButton);
    v.Visit("treasureBoxButton", treasureBoxButton);
    v.Visit("rollButton", rollButton);
    v.Visit("storeButton", storeButton);
    v.Visit("taskButton", taskButton);
    v.Visit("startSortButton", startSortButton);
    v.Visit("energyText", energyText);
    v.Visit("goldText", goldText);
    v.Visit("nickNameText", nickNameText);
    v.Visit("treasureBoxTimeText", treasureBoxTimeText);
    v.Visit("userLevelText", userLevelText);
    v.Visit("gameLevelText", gameLevelText);
    v.Visit("userStarText", userStarText);
    v.Visit("m_oEnergyTimeText", m_oEnergyTimeText);
    v.Visit("m_oUserRankNameText", m_oUserRankNameText);
    v.Visit("m_oRollButtonText", m_oRollButtonText);
    v.Visit("m_oTaskButtonText", m_oTaskButtonText);
    v.Visit("m_oStoreButtonText", m_oStoreButtonText);
    v.Visit("m_ostartSortButtonText", m_ostartSortButtonText);
    v.Visit("m_oLevelButtonText", m_oLevelButtonText);
    v.Visit("m_oTaskTipsObj", m_oTaskTipsObj);
    v.Visit("userRankIcon", userRankIcon);
    v.Visit("userLevelIcon", userLevelIcon);
    v.Visit("m_oAwardTipImage", m_oAwardTipImage);
    v.Visit("m_oTimeIcon", m_oTimeIcon);
    v.Visit("userLevel", userLevel);
    v.Visit("scrollView", scrollView);
}

bool HomePageUI::DeveloperMode() {
    return engine::Settings::GetInt(kDeveloperSettingKey, 0) != 0;
}

void HomePageUI::Awake() {
    UIView::Awake();
    SubscribeLanguage();
    // Read once and kept, so Update does not query the settings every frame; a changed setting
    // counts from the next Awake.
    m_bDeveloperMode = DeveloperMode();
    if (auto* test = testButton.Get()) {
        // A developer's button: hidden in the shipped configuration.
        test->gameObject()->SetActive(m_bDeveloperMode);
        BindClick<&HomePageUI::ClickTestButton>(testButton, this);
    }
    LocalGameData& record = LocalGameData::Instance();
    // Runs before the map has entries, so UpdateViewData skips its jump here and BuildLevelMap
    // does the first one.
    UpdateViewData(record);
    UpdateTreasureBoxTime(record);
    BuildLevelMap();

    // Buttons that do no more than open a page are wired from this table; several of them share a
    // page. The two buttons below need checks of their own first.
    const std::pair<const engine::Ref<engine::Button>*, const char*> dialogs[] = {
        {&playerInfoButton, kPlayerInfoPage}, {&energyBuyButton, kStorePage},
        {&goldBuyButton, kRollPage},          {&expButton, kLevelAwardPage},
        {&m_oLevelButton, kLevelAwardPage},   {&rollButton, kRollPage},
        {&storeButton, kStorePage},           {&taskButton, kTaskPage},
    };
    // The path pointer is copied into the listener, because the table and the loop variable are
    // gone by the time of a click.
    for (const auto& [button, path] : dialogs)
        if (auto* b = button->Get())
            b->onClick.AddListener(
                engine::Bind(this, [path = path](HomePageUI& page) { page.OpenDialog(path); }));
    BindClick<&HomePageUI::ClickTreasureBoxButton>(treasureBoxButton, this);
    BindClick<&HomePageUI::ClickStartSortButton>(startSortButton, this);

    // The subscription is kept so that EndSubscriptions can dispose of it.
    m_oUpdateDataSubscription = Messenger::Default().Subscribe<LocalGameData>(
        engine::Bind<&HomePageUI::UpdateViewData>(this));
    CheckTreasureBoxTime();
    // The first step below counts a second off; the countdown shows the time still left.
    m_fEnergyTime = kEnergyPeriod - static_cast<float>(record.UpdateEnergy(0, true)) + 1;
    // Takes the first step at once. If the record reported 100 seconds, the field holds
    // kEnergyPeriod - 99 and this step makes it kEnergyPeriod - 100. With full energy it sets the
    // field to 0 and hides the countdown instead.
    UpdateEnergy();
    m_oUpdateTime = engine::tweening::NewSequence()
                        .AppendInterval(1.0f)
                        .AppendCallback(engine::Bind<&HomePageUI::Tick>(this))
                        .SetLoops(-1)
                        .SetTarget(this);
}

// The callback touches nothing of the page, so it needs no handle to it.
void HomePageUI::Start() {
    engine::tweening::NewSequence().AppendInterval(0.5f).AppendCallback(
        [] { native::AppNative::getInstance().hideSplashMask(); });
}

void HomePageUI::Update() {
    // While the home page shows, the next level's templates are read a few at a time, so that
    // Play opens the level without reading any.
    if (int level = LocalGameData::Instance().m_iGameLevel; level >= 1 && level <= kLevelCount)
        LevelWarmup::Instance().Step(level, 2);
    // The Y key goes through ShowDialog and reuses a test page that is still open, unlike
    // ClickTestButton.
    if (m_bDeveloperMode && engine::Input::GetKeyDown(engine::KeyCode::Y))
        ShowDialog(kTestPage, true);
}

void HomePageUI::BuildLevelMap() {
    LevelScrollView* map = scrollView.Get();
    if (!map)
        return;
    std::vector<LevelItemData> entries;
    entries.reserve(kLevelCount);
    // The level at which each prop is first offered carries its badge.
    const std::pair<int, const char*> badges[] = {
        {3, "Sprites/放大镜道具"}, {8, "Sprites/时间道具"}, {12, "Sprites/扰乱道具"}};
    // Levels count from 1 and the loop from 0, so the badge for level 3 goes to the entry made at
    // i = 2. Entries without a match carry a null badge.
    for (int i = 0; i < kLevelCount; ++i) {
        std::shared_ptr<engine::Sprite> badge;
        for (const auto& [level, sprite] : badges)
            if (level == i + 1)
                badge = SpriteLoad::GetSprite(sprite);
        entries.emplace_back(i + 1, std::move(badge));
    }
    // The map centres an entry by the viewport's size: lay the page out first.
    engine::UISystem::UpdateLayout();
    // The entries have to be in place before JumpTo can centre one of them.
    map->UpdateData(std::move(entries));
    map->JumpTo(LocalGameData::Instance().m_iGameLevel, framework::Alignment::Middle);
}

// Returns the page called `name`, creating it next to the home page if needed, or null when there
// is no template. With `show` false the page is only fetched or created. A remembered handle may
// be empty because the dialog was destroyed since; then a new page takes its place in the map.
UIView* HomePageUI::ShowDialog(const std::string& name, bool show) {
    UIView* page = nullptr;
    {
        // std::mutex is not recursive, so nothing that runs inside GetUIView may call ShowDialog.
        // The lock ends before Show below, which leaves a page free to open another one while it
        // is being shown.
        std::lock_guard lock(_instanceLock);
        if (auto it = m_dDialogViews.find(name); it != m_dDialogViews.end())
            page = it->second.Get();
        if (!page) {
            page = ApplicationContext::Instance().GetUIView(name, Parent());
            if (page)
                m_dDialogViews[name] = engine::Ref<UIView>(page);
            else
                engine::log::Warn("Home page: no page template at {}", name);
        }
    }
    if (show && page)
        page->Show(false);
    return page;
}

void HomePageUI::OpenDialog(const char* name) {
    ClickSound();
    ShowDialog(name, true);
}

// Resumes the ticks that Hide paused. The sequence is tested first because it exists only once
// Awake has built it.
void HomePageUI::Show(bool ignoreAnimation) {
    UIView::Show(ignoreAnimation);
    native::AppNative::getInstance().showBanner(true);
    if (m_oUpdateTime)
        m_oUpdateTime.Play();
}

// While the page is hidden Tick does not run, so its countdown texts and the offer after a refused
// start wait for the next Show.
void HomePageUI::Hide(bool ignoreAnimation) {
    UIView::Hide(ignoreAnimation);
    native::AppNative::getInstance().showBanner(false);
    if (m_oUpdateTime)
        m_oUpdateTime.Pause();
}

// Tries three things in order: close an open quit question, press the close button of the topmost
// dialog, ask whether to quit.
void HomePageUI::Back() {
    UIView* exit = nullptr;
    // Looks up with find, since operator[] would add an empty entry for a page that was never
    // opened.
    if (auto it = m_dDialogViews.find(kExitGamePage); it != m_dDialogViews.end())
        exit = it->second.Get();
    if (exit && exit->Visibility()) {
        exit->Destroy();
        return;
    }
    // Back closes the topmost dialog over the home page the way its own close button does
    // (so a busy dialog stays); with none open it asks whether to quit.
    if (engine::Transform* parent = Parent())
        for (int i = parent->childCount() - 1; i >= 0; --i) {
            // Walks the siblings from the last, drawn on top, down to the home page itself; what
            // lies beneath the home page is not considered.
            engine::GameObject* go = parent->GetChild(i)->gameObject();
            if (go == gameObject())
                break;
            auto* dialog = go->GetComponent<UIView>();
            if (!dialog || !go->activeSelf() || !dialog->Visibility())
                continue;
            engine::Button* close = nullptr;
            // Looks for an active node named "exitButton". One without a Button component leaves
            // `close` null, so the callback returns false and the search goes on.
            go->Walk([&](const engine::GameObject* node) {
                if (node->GetName() == "exitButton" && node->activeInHierarchy())
                    close = node->GetComponent<engine::Button>();
                return close != nullptr;
            });
            if (!close)
                break;  // a page with no close button: Back asks to quit, as before
            // Pressing runs the dialog's own listener and its conditions; the chest page, for
            // instance, ignores it while a video is pending.
            close->Press();
            return;
        }
    ShowDialog(kExitGamePage, true);
}

// Sets the captions that depend on the language. UpdateViewData calls it first, so a change of the
// record refreshes the level and title texts as well.
void HomePageUI::UpdateLangue() {
    auto caption = [](const engine::Ref<engine::Text>& text, std::string_view key) {
        SetText(text, ScriptableLoad::GetLangueData(key));
    };
    caption(m_oRollButtonText, TextKey::Lucky_Draw);
    caption(m_oTaskButtonText, TextKey::Tasks);
    caption(m_oStoreButtonText, TextKey::Store);
    caption(m_ostartSortButtonText, TextKey::Start);
    caption(m_oLevelButtonText, TextKey::Reward);
    const LocalGameData& record = LocalGameData::Instance();
    // After the last level the record holds a number above kLevelCount, so the shown level is
    // capped there. The "{0}" is appended to the translated word and then replaced by the number.
    SetText(gameLevelText,
            FormatText(ScriptableLoad::GetLangueData(TextKey::Level) + "{0}",
                       {std::to_string(std::min(record.m_iGameLevel, kLevelCount))}));
    // Above kMaxUserLevel, or without a title entry, the rank name keeps its previous text.
    if (record.m_iUserLevel <= LocalGameData::kMaxUserLevel)
        if (const TitleScriptableData* title = ScriptableLoad::GetTitleData(record.m_iUserLevel))
            caption(m_oUserRankNameText, title->key);
}

// Repaints everything on the page that comes from the record, apart from the two countdowns. It
// only reads the record, so a message about a change does not set off another one from here.
void HomePageUI::UpdateViewData(const LocalGameData& gameData) {
    UpdateLangue();
    SetText(energyText, std::to_string(gameData.m_iEnergyValue));
    SetText(goldText, std::to_string(gameData.m_iGoldValue));
    SetText(nickNameText, StringAlgorithm::ShortenToWidth(gameData.m_sNickName, kNickNameWidth));
    SetText(userLevelText, std::to_string(gameData.m_iUserLevel));
    SetText(userStarText, std::to_string(gameData.m_iStarCount) + "/" +
                              std::to_string(gameData.m_iNeedStarCount));
    // Recentres on the current level, capped at the last entry for a finished game. The count is
    // zero during the first call from Awake, when there is nothing to jump to.
    if (auto* map = scrollView.Get(); map && map->DataCount() > 0)
        map->JumpTo(std::min(gameData.m_iGameLevel, kLevelCount), framework::Alignment::Middle);
    // The bar shows the share of the stars needed: 15 of 20 gives 0.75. A need of zero gives an
    // empty bar instead of a division by zero. The value is set without raising the bar's change
    // event.
    if (auto* bar = userLevel.Get())
        bar->SetValueWithoutNotify(gameData.m_iNeedStarCount > 0
                                       ? static_cast<float>(gameData.m_iStarCount) /
                                             static_cast<float>(gameData.m_iNeedStarCount)
                                       : 0.0f);
    if (auto* tip = m_oAwardTipImage.Get())
        tip->gameObject()->SetActive(gameData.HasCanReceiveAward());
    // Icons and rank name change only when a title entry exists; otherwise the old ones stay.
    if (gameData.m_iUserLevel <= LocalGameData::kMaxUserLevel)
        if (const TitleScriptableData* title =
                ScriptableLoad::GetTitleData(gameData.m_iUserLevel)) {
            if (auto* icon = userRankIcon.Get())
                icon->SetSprite(
                    SpriteLoad::GetSprite(FormatText("Sprites/Badge/{0}", {title->icon})));
            SetText(m_oUserRankNameText, ScriptableLoad::GetLangueData(title->key));
            if (auto* icon = userLevelIcon.Get())
                icon->SetSprite(
                    SpriteLoad::GetSprite(FormatText("Sprites/LevelIcon/{0}", {title->icon})));
        }
    // One task that is completed but not yet collected is enough for the hint.
    const bool taskToClaim =
        std::any_of(gameData.m_oTaskDatas.begin(), gameData.m_oTaskDatas.end(),
                    [](const TaskData& t) { return t.m_bCompleted && !t.m_bReceived; });
    SetActive(m_oTaskTipsObj.Get(), taskToClaim);
}

// One step of the energy countdown. Apart from the first call in Awake it runs once per Tick, and
// so takes one call as one second.
void HomePageUI::UpdateEnergy() {
    LocalGameData& record = LocalGameData::Instance();
    engine::Text* countdown = m_oEnergyTimeText.Get();
    if (record.m_iEnergyValue >= LocalGameData::kMaxEnergy) {
        // With the field at 0, the first step after energy drops brings it to -1 and so takes the
        // branch below, which reads a fresh countdown from the record.
        m_fEnergyTime = 0;
        // Regeneration starts again from the moment energy drops.
        record.m_sLastEnergyUpdateTime = GameTime::NowText();
        if (countdown)
            countdown->gameObject()->SetActive(false);
        return;
    }
    m_fEnergyTime -= 1;
    if (m_fEnergyTime <= 0) {
        // The record gives out the energy that is due and returns the seconds already counted
        // towards the next point; the rest of the period becomes the new countdown.
        const int32_t r = record.UpdateEnergy(0, true);
        m_fEnergyTime = kEnergyPeriod - static_cast<float>(r);
        SetText(energyText, std::to_string(record.m_iEnergyValue));
    }
    if (countdown) {
        countdown->gameObject()->SetActive(true);
        // Drops any fraction, then splits into minutes and seconds: 125 gives "02:05".
        const int seconds = static_cast<int>(m_fEnergyTime);
        countdown->SetText(FormatText(ScriptableLoad::GetLangueData(TextKey::after),
                                      {TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60)}));
    }
}

// Picks one of three states for the chest button: used up for today, cooling down, or ready. The
// daily limit is tested first, so a cooldown that has run out does not show "open" after the third
// opening.
void HomePageUI::CheckTreasureBoxTime() {
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iTreasureOpenCount > 2) {
        SetText(treasureBoxTimeText, ScriptableLoad::GetLangueData(TextKey::Come_back_tomorrow));
        SetActive(m_oTimeIcon.Get(), false);
    } else if (record.m_iTreasureDeltaTime > 0 && !record.m_bTreasureCanOpen) {
        SetActive(m_oTimeIcon.Get(), true);
        UpdateTreasureBoxTime(record);
    } else {
        SetText(treasureBoxTimeText, ScriptableLoad::GetLangueData(TextKey::Open));
        SetActive(m_oTimeIcon.Get(), false);
        // TreasureBoxPageUI::UpdateButtons reads this flag to offer the free opening, so it must
        // be set when the button says the chest is ready.
        record.m_bTreasureCanOpen = true;
    }
}

// Same split as TreasureBoxPageUI::FormatCountdown: 5025 seconds give 1 hour, 83 - 60 = 23 minutes
// and 45 seconds, so "01:23:45".
void HomePageUI::UpdateTreasureBoxTime(const LocalGameData& gameData) {
    const int delta = gameData.m_iTreasureDeltaTime;
    const int hours = delta / 3600;
    const int minutes = delta / 60 - hours * 60;
    SetText(treasureBoxTimeText,
            TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(delta % 60));
}

// Later siblings are drawn above the page. An active one with a UIView counts as open; siblings
// without a view are ignored, and with no parent there is nothing to check.
bool HomePageUI::NothingOpenAbove() const {
    engine::Transform* own = GetTransform();
    engine::Transform* parent = own ? own->parent() : nullptr;
    if (!parent)
        return true;
    for (int i = own->GetSiblingIndex() + 1; i < parent->childCount(); ++i) {
        engine::GameObject* go = parent->GetChild(i)->gameObject();
        if (go->activeSelf() && go->GetComponent<UIView>())
            return false;
    }
    return true;
}

// The order matters: the treasure time is brought up to date before the chest state is derived
// from it, and energy is refilled before the waiting check, so a point gained in this second
// already counts.
void HomePageUI::Tick() {
    LocalGameData& record = LocalGameData::Instance();
    record.CatchUpTreasureTime();
    CheckTreasureBoxTime();
    UpdateEnergy();
    // Back on the home page with enough energy after a refused start: offer to continue.
    if (m_bWaitingForEnergy && record.m_iEnergyValue >= kLevelEnergy && NothingOpenAbove()) {
        // Cleared before the dialog opens, so each refused start leads to one offer, even if the
        // page cannot be created.
        m_bWaitingForEnergy = false;
        // The cast gives null both for a missing page and for a page of another type; in either
        // case no value is set.
        if (auto* refilled =
                dynamic_cast<RestoreEnergyTipPageUI*>(ShowDialog(kRestoreEnergyPage, true)))
            refilled->SetEnergyValue(record.m_iEnergyValue);
    }
}

// Checks run from the most final to the most passing: all levels done, level unknown, too little
// energy. Energy is only compared here, not taken.
void HomePageUI::ClickStartSortButton() {
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iGameLevel > kLevelCount) {
        native::AppNative::getInstance().nativeToast(
            ScriptableLoad::GetLangueData(TextKey::All_Level_Clear));
        return;
    }
    // A damaged record may name a level the table does not have: refuse it before any energy
    // is spent, instead of failing inside the level.
    if (!ScriptableLoad::GameLevelData().IdDatas().contains(record.m_iGameLevel)) {
        engine::log::Error("Play: level {} is not in the level table", record.m_iGameLevel);
        return;
    }
    ClickSound();
    if (record.m_iEnergyValue < kLevelEnergy) {
        // Remembered for Tick, which offers to continue once energy has reached kLevelEnergy and
        // no dialog lies above the page.
        m_bWaitingForEnergy = true;
        ShowDialog(kNoEnergyPage, true);
        return;
    }
    // Drops an offer still pending from an earlier refusal, as the level starts now.
    m_bWaitingForEnergy = false;
    UIView* game = ShowDialog(kGamePage, true);
    if (!game)
        return;
    // Reached only with an existing game page, so a missing template leaves the current view as it
    // was.
    if (auto manager = ApplicationContext::Instance().Manager())
        manager->SetCurrentView(game);
}

void HomePageUI::ClickTreasureBoxButton() {
    ClickSound();
    // Same limit as in CheckTreasureBoxTime: after three openings the click makes its sound but
    // opens nothing.
    if (LocalGameData::Instance().m_iTreasureOpenCount <= 2)
        ShowDialog(kTreasureBoxPage, true);
}

// Asks for the page directly instead of through ShowDialog, so it is not remembered in
// m_dDialogViews.
void HomePageUI::ClickTestButton() {
    if (UIView* page = ApplicationContext::Instance().GetUIView(kTestPage, Parent()))
        page->Show(false);
    else
        engine::log::Warn("Home page: no page template at {}", kTestPage);
}

// Called from both Destroy and OnDestroy. Resetting the pointers after Dispose makes the second
// call do nothing.
void HomePageUI::EndSubscriptions() {
    if (m_oUpdateDataSubscription)
        m_oUpdateDataSubscription->Dispose();
    m_oUpdateDataSubscription.reset();
    if (m_oUpdateLaugueData)
        m_oUpdateLaugueData->Dispose();
    m_oUpdateLaugueData.reset();
}

// Ends the subscriptions before the base class starts tearing down, so no message repaints a page
// on its way out.
void HomePageUI::Destroy() {
    EndSubscriptions();
    UIView::Destroy();
}

// Repeats the clean-up for a page that is removed without a call to its own Destroy, and stops the
// ticks.
void HomePageUI::OnDestroy() {
    EndSubscriptions();
    m_oUpdateTime.Kill();
    UIView::OnDestroy();
}

// Registers the map's cell and scroll view along with the page, whose scrollView field refers to
// such a component.
void RegisterHomePageComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<HomePageUI>();
    r.Add<GameLevelCell>();
    r.Add<LevelScrollView>();
}

}  // namespace game

/*
 * Runs the player's info page, two energy dialogs and a test page that edits the game record field
 * by field. Each page follows the same path: Reflect exposes its fields, Awake fills the labels
 * and binds the clicks, and the handlers then change the record, open another page or destroy
 * their own. Both energy dialogs put up a native banner in Awake and take it down in their Destroy
 * override, so closing has to go through that override. On the test page every edit ends in Keep,
 * which passes the record on and redraws the labels.
 */
#include "ui/pages/player/PlayerPages.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/UIManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/Bind.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "native/AppNative.h"
#include "net/LogDataManager.h"
#include "ui/pages/player/CaptionFit.h"
#include "ui/pages/player/PageBindings.h"
#include "ui/pages/player/StringAlgorithm.h"

namespace game {
namespace {

// An unset reference is skipped, so a template may leave out a label without any check by the
// page.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get())
        t->SetText(value);
}

void SetCaption(const engine::Ref<engine::Text>& text, std::string_view key) {
    SetText(text, ScriptableLoad::GetLangueData(key));
}

void ClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

}  // namespace

// ---- Toggle ----

void Toggle::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oOpen", m_oOpen);
    v.Visit("m_oClose", m_oClose);
    v.Visit("m_iIsSelect", m_iIsSelect);
}

void Toggle::Start() {
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener(engine::Bind<&Toggle::SetStat>(this));
    }
    // An owner such as PlayerInfoPageUI::Awake writes m_iIsSelect directly, which redraws nothing.
    // This first drawing is what makes the stored state visible, so it has to come after that
    // write.
    ShowStat();
}

// The two objects are opposites: exactly one is active when both are set, and either may be
// missing.
void Toggle::ShowStat() {
    if (auto* open = m_oOpen.Get())
        open->SetActive(m_iIsSelect);
    if (auto* close = m_oClose.Get())
        close->SetActive(!m_iIsSelect);
}

// The state flips and is drawn before the callback runs, so the callback receives the new value.
// Writing m_iIsSelect directly skips the callback; only this path reports a change.
void Toggle::SetStat() {
    m_iIsSelect = !m_iIsSelect;
    ShowStat();
    if (m_oSelectCallBack)
        m_oSelectCallBack(m_iIsSelect);
}

// ---- player info ----

void PlayerInfoPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oNickNameInput", m_oNickNameInput);
    v.Visit("m_oEditButton", m_oEditButton);
    v.Visit("m_oFeedbackButton", m_oFeedbackButton);
    v.Visit("m_oPrivacyPolicyButton", m_oPrivacyPolicyButton);
    v.Visit("m_oBgMusicButton", m_oBgMusicButton);
    v.Visit("m_oActionMusicButton", m_oActionMusicButton);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oMusicButtonText", m_oMusicButtonText);
    v.Visit("m_oSoundButtonText", m_oSoundButtonText);
    v.Visit("m_oFeedbackButtonText", m_oFeedbackButtonText);
    v.Visit("m_oPrivacyPolicyButtonText", m_oPrivacyPolicyButtonText);
    v.Visit("userLevelText", userLevelText);
    v.Visit("userStarText", userStarText);
    v.Visit("userIDText", userIDText);
    v.Visit("userRankName", userRankName);
    v.Visit("userRankIcon", userRankIcon);
    v.Visit("userLevelIcon", userLevelIcon);
    v.Visit("userLevel", userLevel);
    v.Visit("version", version);
    v.Visit("m_oLanguageText", m_oLanguageText);
}

void PlayerInfoPageUI::Awake() {
    UIView::Awake();
    // The device model may be null; the label then reads just "v". The user below is treated the
    // same way and leaves "UID:" alone.
    const auto& device = net::LogDataManager::getInstance()->deviceModel;
    SetText(version, "v" + (device ? device->userAgent.versionName : std::string()));
    SubscribeLanguage();
    BindClick<&PlayerInfoPageUI::ClickExitButton>(exitButton, this);
    BindClick<&PlayerInfoPageUI::ClickEditButton>(m_oEditButton, this);
    BindClick<&PlayerInfoPageUI::ClickFeedbackButton>(m_oFeedbackButton, this);
    BindClick<&PlayerInfoPageUI::ClickPrivacyPolicyButton>(m_oPrivacyPolicyButton, this);
    BindEndEdit(m_oNickNameInput, this, &PlayerInfoPageUI::EndEditNickName);

    auto user = net::LogDataManager::getInstance()->GetUserInfo();
    SetText(userIDText, "UID:" + (user ? user->uuid : std::string()));
    LocalGameData& record = LocalGameData::Instance();
    if (auto* input = m_oNickNameInput.Get()) {
        // Filled without notifying, so showing the stored name is not taken for an edit. The field
        // stays locked until ClickEditButton opens it.
        input->SetTextWithoutNotify(record.m_sNickName);
        input->SetInteractable(false);
    }
    SetText(userLevelText, std::to_string(record.m_iUserLevel));
    SetText(userStarText,
            std::to_string(record.m_iStarCount) + "/" + std::to_string(record.m_iNeedStarCount));
    // With no stars needed the bar stands at 0, which avoids a division by zero. Otherwise it is
    // the plain fraction: 30 of 120 stars gives 0.25.
    if (auto* bar = userLevel.Get())
        bar->SetValueWithoutNotify(record.m_iNeedStarCount > 0
                                       ? static_cast<float>(record.m_iStarCount) /
                                             static_cast<float>(record.m_iNeedStarCount)
                                       : 0.0f);
    // A level without a title entry leaves both icons as the template has them. Rank and level
    // icons share the entry's icon name but come from different sprite folders.
    if (const TitleScriptableData* title = ScriptableLoad::GetTitleData(record.m_iUserLevel)) {
        if (auto* icon = userRankIcon.Get())
            icon->SetSprite(SpriteLoad::GetSprite(FormatText("Sprites/Badge/{0}", {title->icon})));
        if (auto* icon = userLevelIcon.Get())
            icon->SetSprite(
                SpriteLoad::GetSprite(FormatText("Sprites/LevelIcon/{0}", {title->icon})));
    }
    // Both switches take their state from the record before the callback is attached, and
    // assigning it does not call back, so opening the page rewrites no setting. The callbacks
    // capture nothing and look the record up when they run, so they do not depend on this page.
    // Music is stored and also started or stopped at once; for sound, only the setting is stored
    // here.
    if (auto* music = m_oBgMusicButton.Get()) {
        music->m_iIsSelect = record.m_bBgMusicSwitch;
        music->m_oSelectCallBack = [](bool state) {
            LocalGameData::Instance().UpdateBgMusic(state);
            AudioManager::BgMusicControl(state ? 1 : 0, AudioManager::BackgroundAudio);
        };
    }
    if (auto* sound = m_oActionMusicButton.Get()) {
        sound->m_iIsSelect = record.m_bActionMusicSwitch;
        sound->m_oSelectCallBack = [](bool state) {
            LocalGameData::Instance().UpdateActionMusic(state);
        };
    }
    UpdateLangue();
}

// Writes nothing but translated texts, so it can run again at any time without touching the
// numbers, the switches or a nickname being typed. The rank name is here rather than with the
// icons in Awake because it is looked up by a text key.
void PlayerInfoPageUI::UpdateLangue() {
    if (const TitleScriptableData* title =
            ScriptableLoad::GetTitleData(LocalGameData::Instance().m_iUserLevel))
        SetCaption(userRankName, title->key);
    SetCaption(m_oTitleText, TextKey::Manage_Account);
    SetCaption(m_oMusicButtonText, TextKey::Music);
    SetCaption(m_oSoundButtonText, TextKey::Sound);
    SetCaption(m_oFeedbackButtonText, TextKey::Feedback);
    SetCaption(m_oPrivacyPolicyButtonText, TextKey::Privacy_policy);
    SetCaption(m_oLanguageText, TextKey::Language);
}

void PlayerInfoPageUI::ClickExitButton() {
    ClickSound();
    Destroy();
}

void PlayerInfoPageUI::ClickEditButton() {
    if (auto* input = m_oNickNameInput.Get()) {
        // Undoes the lock set in Awake before the field is activated for typing; EndEditNickName
        // locks it again.
        input->SetInteractable(true);
        input->ActivateInputField();
    }
}

void PlayerInfoPageUI::ClickFeedbackButton() {
    // Opened with no parent, and this page is not destroyed, so the player still has it after the
    // feedback page.
    UIView* page = ApplicationContext::Instance().GetUIView(kFeedbackPage, nullptr);
    if (!page) {
        engine::log::Warn("Player info: no page at {}", kFeedbackPage);
        return;
    }
    page->Show(false);
}

void PlayerInfoPageUI::ClickPrivacyPolicyButton() {
    native::AppNative::getInstance().launchWeb(
        native::WebParams::Create().SetUrl("Privacy").ShowTitle(true));
}

void PlayerInfoPageUI::EndEditNickName(const std::string& text) {
    // A name of exactly kNickNameLimit still passes; a longer one is refused with a toast and the
    // record keeps the old name. The field is locked again in both cases, so another try starts
    // with the edit button.
    if (StringAlgorithm::GetStrLength(text) > kNickNameLimit) {
        native::AppNative::getInstance().nativeToast(
            ScriptableLoad::GetLangueData(TextKey::nickname_too_long));
    } else {
        LocalGameData::Instance().UpdateNickName(text);
        native::AppNative::getInstance().nativeToast(
            ScriptableLoad::GetLangueData(TextKey::Nickname_modified_successfully));
    }
    if (auto* input = m_oNickNameInput.Get())
        input->SetInteractable(false);
}

// ---- the native banner of the energy dialogs ----

void ShowNativeBannerAtAds(UIView& page) {
    // Opts in by node name: a page without an "ADS" node gets no banner, and the call does
    // nothing.
    engine::Transform* root = page.GetTransform();
    engine::Transform* ads = root ? root->FindDeep("ADS") : nullptr;
    if (!ads)
        return;
    // The callers have only just set their captions, so the layout is brought up to date before
    // the position of the node is read.
    engine::UISystem::UpdateLayout();
    engine::Vec2 at = engine::UISystem::ScreenCenter(ads->gameObject());
    // Kept at 1 or more because the callback divides by it.
    const int screenWidth = std::max(1, engine::Screen::width());
    // Held as a handle because the banner's answer may come after the dialog is destroyed. A page
    // without a "Dialog" node gives an empty handle: the banner is still requested, but nothing is
    // resized.
    engine::Ref<engine::RectTransform> dialog(
        root->FindDeep("Dialog") ? root->FindDeep("Dialog")->gameObject()->rectTransform()
                                 : nullptr);
    // The y axis is turned over for the native side: on a screen 1280 high, a centre at y 300 is
    // passed as 980.
    native::AppNative::getInstance().showNativeBanner(
        static_cast<int>(at.x), static_cast<int>(engine::Screen::height() - at.y),
        native::NativeBannerCallback([dialog, screenWidth](const native::NativeBanner& banner) {
            engine::RectTransform* rt = dialog.Get();
            if (!rt)
                return;  // the page has gone
            engine::Vec2 size = rt->sizeDelta();
            // Converts banner pixels to units in which the screen is 720 wide, then makes room:
            // the width grows only if the banner is wider, while the height is always added. On a
            // screen 1080 wide, a 1080 by 300 banner becomes 720 by 200, so a 600 by 500 dialog
            // grows to 720 by 700.
            float w = std::max(size.x, static_cast<float>(banner.width * 720 / screenWidth));
            float h = size.y + static_cast<float>(banner.height * 720 / screenWidth);
            rt->SetSizeDelta({w, h});
            native::AppNative::getInstance().resetNativeBannerPos();
        }));
}

// ---- no energy ----

void NoEnergyTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oBuyBotton", m_oBuyBotton);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oBuyBottonText", m_oBuyBottonText);
    v.Visit("m_oCountText", m_oCountText);
}

void NoEnergyTipPageUI::Awake() {
    UIView::Awake();
    SetCaption(m_oTitleText, TextKey::Insufficient_energy);
    SetCaption(m_oContentText, TextKey::Not_enough_energy_recovering);
    SetCaption(m_oBuyBottonText, TextKey::go_Buy);
    // The placeholder is joined to the translated word before formatting, so the translation
    // itself needs none: "Remaining" with 3 energy gives "Remaining:3".
    SetText(m_oCountText, FormatText(ScriptableLoad::GetLangueData(TextKey::Remaining) + ":{0}",
                                     {std::to_string(LocalGameData::Instance().m_iEnergyValue)}));
    BindClick<&NoEnergyTipPageUI::ClickExitButton>(exitButton, this);
    BindClick<&NoEnergyTipPageUI::ClickBuyButton>(m_oBuyBotton, this);
    // Comes after the captions, so that the layout pass inside measures the final texts.
    ShowNativeBannerAtAds(*this);
}

void NoEnergyTipPageUI::ClickExitButton() {
    ClickSound();
    Destroy();
}

// The dialog closes even when the store page cannot be found; the log is then the only trace.
void NoEnergyTipPageUI::ClickBuyButton() {
    if (UIView* store = ApplicationContext::Instance().GetUIView(kStorePage, nullptr))
        store->Show(false);
    else
        engine::log::Warn("No-energy dialog: no page at {}", kStorePage);
    Destroy();
}

// Overridden so that both the exit and the buy button remove the banner, whichever closes the
// dialog.
void NoEnergyTipPageUI::Destroy() {
    native::AppNative::getInstance().hideNativeBanner();
    UIView::Destroy();
}

// ---- energy refilled ----

void RestoreEnergyTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oContinueButtonText", m_oContinueButtonText);
    v.Visit("exitButton", exitButton);
    v.Visit("continueButton", continueButton);
    v.Visit("m_oEnergyText", m_oEnergyText);
}

// Awake does not fill this label, so whoever opens the dialog has to call this for the amount to
// appear.
void RestoreEnergyTipPageUI::SetEnergyValue(int value) {
    m_iEnergyValue = value;
    SetText(m_oEnergyText, std::to_string(value));
}

void RestoreEnergyTipPageUI::Awake() {
    UIView::Awake();
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oContentText, TextKey::Refill_Energy_Successfully);
    SetCaption(m_oContinueButtonText, TextKey::Continue);
    BindClick<&RestoreEnergyTipPageUI::ClickExitButton>(exitButton, this);
    BindClick<&RestoreEnergyTipPageUI::ClickContinueButton>(continueButton, this);
    ShowNativeBannerAtAds(*this);
}

void RestoreEnergyTipPageUI::ClickExitButton() {
    ClickSound();
    Destroy();
}

void RestoreEnergyTipPageUI::ClickContinueButton() {
    ClickSound();
    // The last level itself can still be played; only a record already past it gets the toast
    // instead of a game page.
    if (LocalGameData::Instance().m_iGameLevel > kLastLevel) {
        native::AppNative::getInstance().nativeToast(
            ScriptableLoad::GetLangueData(TextKey::All_Level_Clear));
    } else if (UIView* game = ApplicationContext::Instance().GetUIView(kGamePage, Parent())) {
        // The new page becomes the manager's current view only if there is a manager. It was
        // created under this dialog's parent, which is why the dialog is destroyed last.
        if (auto manager = ApplicationContext::Instance().Manager())
            manager->SetCurrentView(game);
    }
    Destroy();
}

void RestoreEnergyTipPageUI::Destroy() {
    native::AppNative::getInstance().hideNativeBanner();
    UIView::Destroy();
}

// ---- test page ----

namespace {

// A pointer to member lets FreshData and EndEdit read and write any numeric field by row index,
// with no case per field.
struct TestRow {
    const char* caption;
    int32_t LocalGameData::*field;  // null: the nickname
};

// The row order is shared with kRowNames, the label and input arrays and the two index constants
// below, so a row has to be moved in all of them together. Too few entries would still compile,
// leaving a null caption for FreshData to append to.
const std::array<TestRow, TestPageUI::kRows> kTestRows{{
    {"昵称: ", nullptr},
    {"体力值: ", &LocalGameData::m_iEnergyValue},
    {"金币值: ", &LocalGameData::m_iGoldValue},
    {"开宝箱冷却时间: ", &LocalGameData::m_iTreasureDeltaTime},
    {"宝箱开启次数：", &LocalGameData::m_iTreasureOpenCount},
    {"用户等级: ", &LocalGameData::m_iUserLevel},
    {"星星数: ", &LocalGameData::m_iStarCount},
    {"关卡等级: ", &LocalGameData::m_iGameLevel},
    {"扰乱道具数量: ", &LocalGameData::m_iShakePropCount},
    {"放大镜道具数量: ", &LocalGameData::m_iMagnifyingPropCount},
    {"时间静止道具数量: ", &LocalGameData::m_iTimeFreezePropCount},
    {"商店看广告获取扰乱道具次数: ", &LocalGameData::m_iFreeBuyShakePropCount},
    {"商店看广告获取放大镜道具次数: ", &LocalGameData::m_iFreeBuyMagnifyingPropCount},
    {"商店看广告获取时间静止道具次数: ", &LocalGameData::m_iFreeBuyTimeFreezePropCount},
    {"商店看广告恢复体力次数: ", &LocalGameData::m_iFreeBuyEnergyCount},
}};

// Rows count from 0, with the nickname as row 0. These two are singled out because the level has a
// lower bound and the cooldown is shown with a unit.
constexpr size_t kUserLevelRow = 5;
constexpr size_t kChestCooldownRow = 3;

// A decimal integer with an optional sign, spaces around it allowed; none for anything else.
std::optional<int32_t> ParseDecimal(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    std::string_view digits(text.data() + first, last - first + 1);
    // from_chars accepts a minus but not a plus, so a leading plus is dropped: " +42 " is trimmed
    // to "+42" and read as 42. "+-5" keeps its plus and is refused, rather than being read as -5.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // The whole text has to be consumed: "12a" stops at the letter and gives none, and 3000000000
    // does not fit 32 bits and gives none either.
    if (digits.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

}  // namespace

// Same order as kTestRows; Reflect builds the field names from these.
const std::array<const char*, TestPageUI::kRows> TestPageUI::kRowNames{"NickName",
                                                                       "Energy",
                                                                       "Gold",
                                                                       "TreasureDeltaTime",
                                                                       "TreasureOpenCount",
                                                                       "UserLevel",
                                                                       "StarCount",
                                                                       "GameLevel",
                                                                       "ShakeProp",
                                                                       "MagnifyingProp",
                                                                       "TimeFreezeProp",
                                                                       "FreeBuyShakeProp",
                                                                       "FreeBuyMagnifyingProp",
                                                                       "FreeBuyTimeFreezeProp",
                                                                       "FreeBuyEnergy"};

void TestPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("ResetTask", ResetTask);
    v.Visit("ResetData", ResetData);
    for (size_t i = 0; i < kRows; ++i) {
        // Row 1 yields "m_oEnergyText" and "m_oEnergyInput". The joined string is a temporary that
        // lives only until Visit returns.
        v.Visit((std::string("m_o") + kRowNames[i] + "Text").c_str(), m_aLabels[i]);
        v.Visit((std::string("m_o") + kRowNames[i] + "Input").c_str(), m_aInputs[i]);
    }
}

void TestPageUI::Awake() {
    UIView::Awake();
    // The timer below first fires after a second, so the labels are filled once here.
    FreshData();
    _localGameData = LocalGameData::InstancePtr();
    if (auto* b = exitButton.Get()) {
        b->onClick.AddListener(engine::Bind(this, [](TestPageUI& page) { page.Destroy(); }));
    }
    for (size_t i = 0; i < kRows; ++i)
        if (auto* input = m_aInputs[i].Get()) {
            // The row index is captured by value, which is how one shared handler knows which
            // field its input edits.
            input->onEndEdit.AddListener(engine::Bind(
                this, [i](TestPageUI& page, const std::string& text) { page.EndEdit(i, text); }));
        }
    BindClick<&TestPageUI::ClickResetTask>(ResetTask, this);
    BindClick<&TestPageUI::ClickResetData>(ResetData, this);
    // Redraws every second so that changes made to the record elsewhere show up while the page is
    // open. The handle is kept because OnDestroy has to stop the loop.
    m_oFreshTimer = engine::tweening::NewSequence()
                        .AppendInterval(1.0f)
                        .AppendCallback(engine::Bind<&TestPageUI::FreshData>(this))
                        .SetLoops(-1)
                        .SetTarget(this);
}

void TestPageUI::OnDestroy() {
    // Stopped before the base class tears the page down, since the callback is bound to this page.
    m_oFreshTimer.Kill();
    UIView::OnDestroy();
}

// Rewrites the labels only, never the inputs, so the refresh each second does not disturb what is
// being typed.
void TestPageUI::FreshData() {
    const LocalGameData& record = LocalGameData::Instance();
    for (size_t i = 0; i < kRows; ++i) {
        std::string value =
            kTestRows[i].field ? std::to_string(record.*kTestRows[i].field) : record.m_sNickName;
        if (i == kChestCooldownRow)
            value += "秒";
        SetText(m_aLabels[i], kTestRows[i].caption + value);
    }
}

// An unreadable entry leaves a numeric field as it was, and negative numbers are accepted. The
// user level differs: it is always written and never drops below 1, so "abc" and "-3" both give 1
// and "7" gives 7. Its write also clears m_bIsFinish. Any text is taken as the nickname, without
// the length limit of the info page.
void TestPageUI::EndEdit(size_t row, const std::string& text) {
    if (row >= kRows || !_localGameData)
        return;
    LocalGameData& edited = *_localGameData;
    if (!kTestRows[row].field) {
        edited.m_sNickName = text;
    } else if (row == kUserLevelRow) {
        edited.m_iUserLevel = std::max(1, ParseDecimal(text).value_or(0));
        edited.m_bIsFinish = false;
    } else if (auto value = ParseDecimal(text)) {
        edited.*kTestRows[row].field = *value;
    }
    Keep();
}

void TestPageUI::ClickResetTask() {
    if (!_localGameData)
        return;
    _localGameData->ResetTask();
    Keep();
}

void TestPageUI::ClickResetData() {
    // Later edits on this page go to the new record, because EndEdit and ClickResetTask work
    // through this handle.
    _localGameData = LocalGameData::Create();
    Keep();
}

// The record is passed on before the redraw, because FreshData reads LocalGameData::Instance() and
// not the page's handle.
void TestPageUI::Keep() {
    if (_localGameData)
        _localGameData->TestOfUpdateData();
    FreshData();
}

// CaptionFit has its own source file but is registered here with the pages. A new component for
// these pages needs its own line.
void RegisterPlayerPageComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<Toggle>();
    r.Add<CaptionFit>();
    r.Add<PlayerInfoPageUI>();
    r.Add<NoEnergyTipPageUI>();
    r.Add<RestoreEnergyTipPageUI>();
    r.Add<TestPageUI>();
}

}  // namespace game

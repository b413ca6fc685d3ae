#pragma once

// The pages opened from the home page around the player: the player-info page (nickname,
// title, stars, music and sound switches, language, feedback and privacy links), the
// no-energy dialog, the energy-refilled dialog and the developer's test page.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/UIView.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tweening/Sequence.h"

namespace engine {
class Button;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace game {

class LocalGameData;

// A two-state switch on a button: one of two objects shows the state, a tap flips it and
// reports the new state. (Registered for templates as "GameToggle": the interface toolkit's
// toggle already has the plain name.)
class Toggle : public engine::Component {
public:
    static constexpr std::string_view StaticTypeName = "GameToggle";
    std::string_view GetTypeName() const override { return StaticTypeName; }
    std::unique_ptr<engine::Component> NewEmpty() const override {
        return std::make_unique<Toggle>();
    }

    engine::Ref<engine::GameObject> m_oOpen;
    engine::Ref<engine::GameObject> m_oClose;
    bool m_iIsSelect = true;
    std::function<void(bool)> m_oSelectCallBack;

    void SetStat();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    void ShowStat();
};

class PlayerInfoPageUI : public UIView {
    TC_COMPONENT(PlayerInfoPageUI)
public:
    static constexpr int kNickNameLimit = 16;
    static constexpr const char* kFeedbackPage = "Prefabs/FeedbackPage";

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::InputField> m_oNickNameInput;
    engine::Ref<engine::Button> m_oEditButton;
    engine::Ref<engine::Button> m_oFeedbackButton;
    engine::Ref<engine::Button> m_oPrivacyPolicyButton;
    engine::Ref<Toggle> m_oBgMusicButton;
    engine::Ref<Toggle> m_oActionMusicButton;
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oMusicButtonText;
    engine::Ref<engine::Text> m_oSoundButtonText;
    engine::Ref<engine::Text> m_oFeedbackButtonText;
    engine::Ref<engine::Text> m_oPrivacyPolicyButtonText;
    engine::Ref<engine::Text> userLevelText;
    engine::Ref<engine::Text> userStarText;
    engine::Ref<engine::Text> userIDText;
    engine::Ref<engine::Text> userRankName;
    engine::Ref<engine::Image> userRankIcon;
    engine::Ref<engine::Image> userLevelIcon;
    engine::Ref<engine::Slider> userLevel;
    engine::Ref<engine::Text> version;
    // The language drop-down's caption ("Language").
    engine::Ref<engine::Text> m_oLanguageText;

    void UpdateLangue() override;
    void ClickExitButton();
    void ClickEditButton();
    void ClickFeedbackButton();
    void ClickPrivacyPolicyButton();
    // Refuses a nickname wider than 16 with "nickname_too_long"; stores any other.
    void EndEditNickName(const std::string& text);
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

// "Insufficient_energy": the energy left and a way to the store.
class NoEnergyTipPageUI : public UIView {
    TC_COMPONENT(NoEnergyTipPageUI)
public:
    static constexpr const char* kStorePage = "Prefabs/StorePage";

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> m_oBuyBotton;
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContentText;
    engine::Ref<engine::Text> m_oBuyBottonText;
    engine::Ref<engine::Text> m_oCountText;
    bool m_bIsClick = false;

    void ClickExitButton();
    void ClickBuyButton();
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

// "Refill_Energy_Successfully": continue into the next level.
class RestoreEnergyTipPageUI : public UIView {
    TC_COMPONENT(RestoreEnergyTipPageUI)
public:
    static constexpr const char* kGamePage = "Prefabs/GamePage";
    static constexpr int kLastLevel = 100;

    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContentText;
    engine::Ref<engine::Text> m_oContinueButtonText;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Text> m_oEnergyText;

    int EnergyValue() const { return m_iEnergyValue; }
    void SetEnergyValue(int value);

    void ClickExitButton();
    void ClickContinueButton();
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    int m_iEnergyValue = 0;
};

// The developer page: every editable record value with its input. Edits go through the
// record's debug update (rebuilt award states, published, saved).
class TestPageUI : public UIView {
    TC_COMPONENT(TestPageUI)
public:
    static constexpr size_t kRows = 15;
    // Row names, in the page's order: nickname, energy, gold, chest cooldown, chest count,
    // user level, stars, game level, the three props, the four free counters.
    static const std::array<const char*, kRows> kRowNames;

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> ResetTask;
    engine::Ref<engine::Button> ResetData;
    std::array<engine::Ref<engine::Text>, kRows> m_aLabels;
    std::array<engine::Ref<engine::InputField>, kRows> m_aInputs;

    void FreshData();
    void Keep();
    // Writes the typed value of row `row` into the edited record, then Keep().
    void EndEdit(size_t row, const std::string& text);
    void ClickResetTask();
    void ClickResetData();
    const std::shared_ptr<LocalGameData>& Edited() const { return _localGameData; }
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<LocalGameData> _localGameData;
    engine::tweening::Sequence m_oFreshTimer;
};

// Shows the native banner at the page's child "ADS"; when the host answers with the banner's
// size and the page still exists, its child "Dialog" grows to make room for it.
void ShowNativeBannerAtAds(UIView& page);

void RegisterPlayerPageComponents();

}  // namespace game

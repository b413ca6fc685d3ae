#pragma once

// The main page: energy with its countdown, gold, the player's nickname, user level, star bar
// and title, the chest countdown, the map of levels, the markers of claimable rewards and
// tasks, and the buttons that open the meta game's dialogs and start the next level. While it
// is shown a one-second tick counts down the chest and the next energy point.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/shell/UIView.h"
#include "engine/core/Object.h"
#include "engine/tweening/Sequence.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class LevelScrollView;
class LocalGameData;

class HomePageUI : public UIView {
    TC_COMPONENT(HomePageUI)
public:
    static constexpr int kLevelCount = 100;
    static constexpr int kLevelEnergy = 10;
    static constexpr float kEnergyPeriod = 300.0f;
    // The settings-store key that lets the Y key and the test button open the test page.
    static constexpr const char* kDeveloperSettingKey = "DeveloperMode";

    static constexpr const char* kPlayerInfoPage = "Prefabs/PlayerInfoPage";
    static constexpr const char* kStorePage = "Prefabs/StorePage";
    static constexpr const char* kRollPage = "Prefabs/RollPage";
    static constexpr const char* kLevelAwardPage = "Prefabs/LevelAwardPage";
    static constexpr const char* kTreasureBoxPage = "Prefabs/TreasureBoxPage";
    static constexpr const char* kTaskPage = "Prefabs/TaskPage";
    static constexpr const char* kNoEnergyPage = "Prefabs/NoEnergyTipPage";
    static constexpr const char* kRestoreEnergyPage = "Prefabs/RestoreEnergyTipPage";
    static constexpr const char* kGamePage = "Prefabs/GamePage";
    static constexpr const char* kExitGamePage = "Prefabs/ExitGameTipPage";
    static constexpr const char* kTestPage = "Prefabs/TestPage";

    engine::Ref<engine::Button> testButton;
    engine::Ref<engine::Button> playerInfoButton;
    engine::Ref<engine::Button> energyBuyButton;
    engine::Ref<engine::Button> goldBuyButton;
    engine::Ref<engine::Button> expButton;
    engine::Ref<engine::Button> m_oLevelButton;
    engine::Ref<engine::Button> treasureBoxButton;
    engine::Ref<engine::Button> rollButton;
    engine::Ref<engine::Button> storeButton;
    engine::Ref<engine::Button> taskButton;
    engine::Ref<engine::Button> startSortButton;

    engine::Ref<engine::Text> energyText;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Text> nickNameText;
    engine::Ref<engine::Text> treasureBoxTimeText;
    engine::Ref<engine::Text> userLevelText;
    engine::Ref<engine::Text> gameLevelText;
    engine::Ref<engine::Text> userStarText;
    engine::Ref<engine::Text> m_oEnergyTimeText;
    engine::Ref<engine::Text> m_oUserRankNameText;
    engine::Ref<engine::Text> m_oRollButtonText;
    engine::Ref<engine::Text> m_oTaskButtonText;
    engine::Ref<engine::Text> m_oStoreButtonText;
    engine::Ref<engine::Text> m_ostartSortButtonText;
    // The caption of the level-reward button ("Reward").
    engine::Ref<engine::Text> m_oLevelButtonText;

    engine::Ref<engine::GameObject> m_oTaskTipsObj;
    engine::Ref<engine::Image> userRankIcon;
    engine::Ref<engine::Image> userLevelIcon;
    engine::Ref<engine::Image> m_oAwardTipImage;
    engine::Ref<engine::GameObject> m_oTimeIcon;
    engine::Ref<engine::Slider> userLevel;
    engine::Ref<LevelScrollView> scrollView;

    static std::mutex _instanceLock;

    // The live dialog made from `name` (made now under this page's parent when there is none),
    // shown when `show`; null when there is no such template.
    UIView* ShowDialog(const std::string& name, bool show);
    void Show(bool ignoreAnimation = false) override;
    void Hide(bool ignoreAnimation = false) override;
    // The exit dialog: closed when it is open, opened otherwise.
    void Back() override;
    void UpdateLangue() override;
    void UpdateViewData(const LocalGameData& gameData);
    void UpdateEnergy();
    void UpdateTreasureBoxTime(const LocalGameData& gameData);
    void CheckTreasureBoxTime();
    void Destroy() override;

    // The once-a-second tick (the chest and the next energy point).
    void Tick();
    void ClickStartSortButton();
    void ClickTreasureBoxButton();
    void ClickTestButton();
    static bool DeveloperMode();

    float EnergyTime() const { return m_fEnergyTime; }
    const engine::tweening::Sequence& UpdateTimer() const { return m_oUpdateTime; }

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildLevelMap();
    void OpenDialog(const char* name);
    // No other page is shown above this one under the same parent.
    bool NothingOpenAbove() const;
    void EndSubscriptions();

    engine::tweening::Sequence m_oUpdateTime;
    std::shared_ptr<ISubscription<LocalGameData>> m_oUpdateDataSubscription;
    float m_fEnergyTime = kEnergyPeriod;
    std::map<std::string, engine::Ref<UIView>> m_dDialogViews;
    // A start was refused for want of energy; the energy-refilled dialog follows once there is
    // enough again.
    bool m_bWaitingForEnergy = false;
    // The developer setting as it was when the page was made.
    bool m_bDeveloperMode = false;
};

void RegisterHomePageComponents();

}  // namespace game

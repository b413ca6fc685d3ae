#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/UIView.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tweening/Sequence.h"
#include "engine/tweening/Tween.h"
#include "gameplay/LevelBus.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RectTransform;
class Text;
class Slider;
class Button;
class Image;
}  // namespace engine

namespace game {

class GameSceneManager;
class ModelItem;

// The page a level is played on: the level scene, the tray of slots at the bottom, the score
// with its flying stars, the combo bar, the countdown with freezes and pauses, the props, and
// the hand-offs to the loss dialogs and the win flow.
class GamePageUI : public UIView {
    TC_COMPONENT(GamePageUI)
public:
    // ---- tray and score
    engine::Ref<engine::GameObject> SelectLists;
    std::vector<engine::Ref<engine::RectTransform>> m_aSelectLists;
    // The tray, left to right; handles, since an object may be destroyed by other means.
    std::vector<engine::Ref<ModelItem>> m_lSelectedModels;
    engine::Ref<engine::RectTransform> m_oBottomWidget;
    engine::Ref<engine::GameObject> m_oStarImage;
    engine::Ref<engine::Text> m_oStarNumberText;
    engine::Ref<engine::Text> m_oLevelText;
    engine::Ref<engine::ParticleSystem> m_oCombineParticle, m_oCompleteParticle;
    engine::Ref<engine::Text> m_oMultipleCountText;
    engine::Ref<engine::Slider> m_oTimerSlider;
    float m_fMultipleCountTimer = 1;
    float m_fSliderOffset = 1;
    engine::tweening::Tween m_oTimerSliderAnimal;
    int m_iNumber = 1;
    int m_iTotalNumber = 0;
    int m_iSelectAnimalCount = 0;
    engine::Ref<GameSceneManager> m_oSceneManager;
    LevelBus::Handle m_ModelItemSelectedSub, m_FindModelItemSub, m_SetTimerStatSub,
        m_FreezingTimeSetSub;

    // ---- timer and outcomes
    float m_fGameTime = 0;
    float m_fFreezingTime = 0;
    engine::Ref<engine::Text> m_oTimeCountText;
    engine::Ref<engine::GameObject> m_OTimeFreeze;
    engine::tweening::Sequence m_oUpdateTime;
    bool m_bIsPause = false;
    int m_iResurrectionCount = 0;
    std::map<std::string, engine::Ref<engine::Component>> m_dDialogViews;
    engine::Ref<engine::Button> pasueButton;

    // ---- desktop comforts (switchable on the template)
    // Free slots show m_oWarnColor when only one or two are left.
    bool m_bWarnFreeSlots = true;
    engine::Color m_oWarnColor{1.0f, 0.55f, 0.5f, 1};
    // The countdown pauses while the window is in the background or minimised.
    bool m_bPauseWhenUnfocused = true;

    static std::recursive_mutex _SelectModelLock, _SortLock, _NumberLock, _TotalNumberLock,
        _SelectAnimalCountLock, _FreezingTimeAddLock, _DialogLock;

    static constexpr int kMaxCombo = 15;
    static constexpr int kMaxRescues = 3;

    void SelectModel(ModelItem* item);
    void FindModel();
    void RearrangementSelectLists(int index);
    int SetTotalNumber();
    void SetSelectAnimalCount(int count);
    bool IsComplete() const;
    void ShowCompletePage();
    void ReCalculateTimer();

    void CheckGameTime();
    void SetTimerStat(bool stat);
    void AddFreezingTime(float seconds);
    engine::Component* ShowDialog(const std::string& name, bool show);
    void ClickPasueButton();
    // The native banner shows and hides with the page.
    void Show(bool ignoreAnimation = false) override;
    void Hide(bool ignoreAnimation = false) override;
    // The Back key: closes the leave-level dialog when it is open, else opens it.
    void Back() override;
    // Kills the combo bar and the one-second loop and drops the subscriptions, then the page goes.
    void Destroy() override;
    void ClickMainButton() {}
    // False once the rescues are used up; the final loss dialog is then shown, once.
    bool CanResurrection();
    bool GridISFull();
    void TimeOutOfGame();
    void GameCompleted();
    void RemoveItemsCallBack(int count);
    void AddTimeCallBack(float seconds);

    // Slot count, from the template.
    int SlotCount() const { return static_cast<int>(m_aSelectLists.size()); }
    bool focusPaused() const { return m_bFocusPaused; }
    // The time text format, "{0:00}:{1:00}".
    static std::string FormatTime(float seconds);
    // The window's focus as the countdown sees it (tests replace it).
    static void SetFocusSource(std::function<bool()> source);

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Setup's steps, in order: the level's widgets and time, the heap's scene, the tray slots,
    // the level's messages, then the spawn and the one-second loop.
    void Setup();
    void ShowLevel(int level);
    void TakeLevelScene();
    void CollectSlots();
    void SubscribeLevelMessages();
    void StartLevel();
    void TripleCallback(ModelItem* item0, ModelItem* item1, ModelItem* item2, int no,
                        engine::Vec3 target, int number, int remaining);
    void Combine(ModelItem* item0, ModelItem* item1, ModelItem* item2, engine::Vec3 target,
                 int number, int remaining);
    void UpdateSlotTint();
    void ReleaseLevel();
    void ApplyPause();
    bool Paused() const { return m_bIsPause || m_bFocusPaused; }

    bool m_bSetup = false;
    engine::Ref<engine::GameObject> m_oScene;
    bool m_bFocusPaused = false;
    bool m_bCompleteShown = false;
    bool m_bLoseShown = false;
    std::vector<engine::Color> m_lSlotColors;
};

}  // namespace game

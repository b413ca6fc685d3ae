#pragma once

// The pages that follow a won level: the special award (a swinging multiplier for a video),
// the new items every tenth level, and the win page that credits the gold, advances the level
// and leads home or on. "StarNumber" on all three is an amount of gold.

#include <functional>
#include <mutex>
#include <vector>

#include "engine/tweening/Tween.h"
#include "gameplay/LevelDialogs.h"
#include "ui/pages/levelend/LevelEndPage.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game::native {
struct VideoResult;
}

namespace game {

class SpecialAwardTipPageUI : public LevelEndPage, public IStarNumberPage {
    TC_COMPONENT(SpecialAwardTipPageUI)
public:
    static constexpr const char* kNewItemsPage = "Prefabs/UnlockNewAssetsPage";
    static constexpr float kVideoFallbackSeconds = 5.0f;
    static constexpr float kCoinFlightSeconds = 3.0f;
    static constexpr int kCoinWorth = 10;

    engine::Ref<engine::Button> exitButton, m_oGiveUpButton, m_oAdsButton;
    engine::Ref<engine::Text> m_oTitleText, m_oGiveUpButtonText, m_oAdsButtonsText;
    engine::Ref<engine::Text> m_oStarText;
    engine::Ref<engine::Text> m_oMultipleText;
    engine::Ref<engine::RectTransform> m_oCursor;
    engine::Ref<engine::GameObject> m_oGoldImage;
    // Optional: the level's stars, shown beside the gold they turned into.
    engine::Ref<engine::Text> m_oLevelStarText;
    engine::tweening::Tween m_oAnimal;
    int m_iStarNumber = 0;
    static std::recursive_mutex _StarLock;
    bool m_bIsClick = false;

    int StarNumber() const { return m_iStarNumber; }
    void SetStarNumber(int number) override;
    void SetLevelStars(int stars) override;
    // 5 near the middle of the scale, then 4, 3 and 2 outwards (by |x| of the cursor).
    int GetMultiplyging() const;
    static int MultiplierAt(float x);
    // The next page of the chain with `number` gold: the new items after levels 10..90, else
    // the win page. Reads the level just won (not yet advanced).
    static void JumpToNextPage(int number);
    // Coins worth `number` fly to the gold counter; after 3 s the page goes and the chain goes on.
    void AddGold(int number);
    // The worth of each coin of a bonus: tens, the last one the remainder.
    static std::vector<int> CoinWorths(int number);

    void ClickExitButton();
    void ClickGiveUpButton();
    void ClickAdsButton();
    void OnVideoResult(const native::VideoResult& result, int multiple);
    // True once the chain has gone on without this page (the fallback fired): nothing here
    // pays or opens a page any more.
    bool HandedOver() const { return m_bHandedOver; }

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RefreshMultipleText(int multiple);
    bool m_bHandedOver = false;
};

class UnlockNewAssetsPageUI : public LevelEndPage, public IStarNumberPage {
    TC_COMPONENT(UnlockNewAssetsPageUI)
public:
    static constexpr int kSlotCount = 6;
    // The models are drawn by the page's own camera on a layer of their own: the game page's
    // tray objects ("ActorUI") stay under the dialog while these show over it.
    static constexpr int kModelLayer = 10;
    static constexpr const char* kModelLayerName = "DialogActorUI";

    engine::Ref<engine::Text> m_oTitleText, m_oClaimButtonText;
    engine::Ref<engine::Button> exitButton, returnButton;
    engine::Ref<engine::GameObject> m_oSlotListContainer;
    std::vector<engine::Ref<engine::RectTransform>> m_aSlotLists;
    int m_iStarNumber = 0;
    // Local scale of the models in their slots; the template sets it to fit its slots.
    float m_fModelScale = 192.0f;

    int StarNumber() const { return m_iStarNumber; }
    void SetStarNumber(int number) override { m_iStarNumber = number; }
    // Rows of the model table the page shows after `level`: six from 14 + 6 * (level / 10).
    static std::vector<int> NewItemRows(int level);
    // The win page under this page's parent, with this page's gold.
    void JumpToNextPage();
    void ClickClaim();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

class WinTipPageUI : public LevelEndPage, public IStarNumberPage {
    TC_COMPONENT(WinTipPageUI)
public:
    static constexpr int kInterstitialAfterLevel = 10;

    engine::Ref<engine::Button> exitButton, ReturnButton, ContinueButton;
    engine::Ref<engine::Text> m_oTitleText, m_oWinText, m_oReturnButtonText, m_oContinueButtonText,
        m_oStarText;
    // Optional: the level's stars.
    engine::Ref<engine::Text> m_oLevelStarText;
    int m_iStartNumber = 0;

    int StarNumber() const { return m_iStartNumber; }
    // Shows "+N" and credits the gold at once.
    void SetStarNumber(int number) override;
    void SetLevelStars(int stars) override;

    void ClickExitButton();
    void ClickReturnButton();
    void ClickContinueButton();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

}  // namespace game

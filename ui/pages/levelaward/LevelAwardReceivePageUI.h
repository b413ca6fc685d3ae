#pragma once

// The claim dialog of one user level's reward: claim it as it is, or doubled after a rewarded
// video. Either way the level is marked claimed and the reward dialog follows. Closing it
// resumes a paused level timer, hides the native banner and has the list redraw its rows.

#include "app/shell/UIView.h"
#include "engine/tweening/Sequence.h"
#include "ui/pages/levelaward/AwardItemData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game::native {
struct VideoResult;
}

namespace game {

class LevelAwardReceivePageUI : public UIView {
    TC_COMPONENT(LevelAwardReceivePageUI)
public:
    static constexpr int kAwardTipPrice = 50;

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> m_oReceiveButton;
    engine::Ref<engine::Button> m_oAdsButton;
    engine::Ref<engine::Image> m_oIcon;
    engine::Ref<engine::Text> m_oCountText;
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oReceiveButtonText;
    engine::Ref<engine::Text> m_oAdsButtonText;
    bool m_bIsClick = false;

    const LevelAwardItem& Data() const { return m_oLevelAwardItem; }
    void SetData(const LevelAwardItem& item);
    void UpdateTitle(const std::string& text);

    void ClickExitButton();
    void ClickReceiveButton();
    void ClickAdsButton();
    // Claims `item` for a video answer: the level is claimed whatever the outcome and the
    // reward paid, doubled for a completed video. Also runs for an answer that arrives after
    // the dialog has gone, touching none of its interface.
    static void ClaimAfterVideo(const LevelAwardItem& item, const native::VideoResult& result);

    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    // Marks the level claimed (saved) and pays `count`.
    static void Claim(const LevelAwardItem& item, int count);
    static void ShowAwardTip(ItemType type, int count);
    void OnVideoAnswer(const native::VideoResult& result);

    LevelAwardItem m_oLevelAwardItem;
    engine::tweening::Sequence m_oGuard;
};

}  // namespace game

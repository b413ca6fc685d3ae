#pragma once

// The buy dialog a level opens from a prop's "+" button while the level timer is paused: one
// more of the prop for gold, or for a rewarded video once per prop and level. Every way out
// lets the level timer run again: closing, a video not completed, or the reward dialog that a
// purchase shows. The dialog goes as soon as its video starts; the answer pays from the data
// copied then.

#include "app/shell/UIView.h"
#include "engine/tweening/Sequence.h"
#include "ui/pages/store/BuyItemData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class BuyItemTipPageUI : public UIView {
    TC_COMPONENT(BuyItemTipPageUI)
public:
    static constexpr const char* kPath = "Prefabs/BuyItemTipPage";

    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContentText;
    engine::Ref<engine::Text> m_oLeftButtonText;
    engine::Ref<engine::Text> m_oDescribe;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> leftButton;   // video purchase
    engine::Ref<engine::Button> rightButton;  // gold purchase
    engine::Ref<engine::Image> m_oADSIcon;
    engine::Ref<engine::Image> m_oIcon;
    engine::Ref<engine::Text> m_oPriceText;
    BuyItemData m_oBuyItemData;
    bool m_bIsClick = false;

    // The dialog made with no parent, given `data` and shown; null when it cannot be made.
    static BuyItemTipPageUI* Open(BuyItemData data);

    const BuyItemData& Data() const { return m_oBuyItemData; }
    // Stores the data (an amount of 0 or less sells 1) and refreshes the view.
    void SetData(BuyItemData data);

    void ClickExit();
    void ClickVideo();
    void ClickGold();
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

    // The reward dialog shows the prop, the record takes it, and the level's prop button is
    // told the new stock.
    static void GrantProp(const PropData& prop);

protected:
    void Awake() override;

private:
    engine::tweening::Sequence m_oFallback;
};

}  // namespace game

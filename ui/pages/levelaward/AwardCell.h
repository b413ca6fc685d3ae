#pragma once

// One row of the level-up rewards list: the level's number and frame, the title badge on the
// first level of each title, the reward and its state, and the progress line through the rows.
// A claimable reward opens the claim dialog.

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scrollview/RectList.h"
#include "framework/scroll/BaseScrollView.h"
#include "ui/pages/levelaward/AwardItemData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UIView;

class AwardCell : public engine::RectListCell<AwardItemData, framework::ScrollViewContext> {
    TC_COMPONENT(AwardCell)
public:
    static constexpr const char* kReceivePage = "Prefabs/LevelAwardReceivePage";

    engine::Ref<engine::Image> m_oAwardAssetImage;
    engine::Ref<engine::Button> m_oAwardAssetButton;
    engine::Ref<engine::Image> m_oLevelImage;
    engine::Ref<engine::Image> m_oUserRankImage;
    engine::Ref<engine::Text> m_oUserRankName;
    engine::Ref<engine::Image> m_oTipImage;
    engine::Ref<engine::GameObject> m_oProgressObj;
    engine::Ref<engine::GameObject> m_oProgressFillObj;
    engine::Ref<engine::Text> m_oLevelTex;
    engine::Ref<engine::Text> m_oAwardCount;
    engine::Ref<UIView> m_oUiview;
    AwardItemData m_oItemData;
    // Moved by this from where the list places the row, every time it is placed. The list
    // lays rows out across its full width, so the template leaves it at zero.
    engine::Vec2 m_vPlaceOffset{0, 0};

    void UpdateContent(const AwardItemData& item) override;
    void UpdatePosition(float position, float normalized) override;
    // Opens the claim dialog for this row's level.
    void ClickAwardButton();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

class AwardScrollView : public framework::BaseScrollView<AwardItemData> {
    TC_COMPONENT(AwardScrollView)
};

}  // namespace game

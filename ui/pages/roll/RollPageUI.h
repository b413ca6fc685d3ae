#pragma once

// The lucky draw: a wheel of the eight prizes of the record's lucky-draw table, ten spins a
// day, the first free and the others after a completed video. The prize is drawn before the
// wheel turns; the wheel then lands inside its segment and the reward dialog shows it.

#include "app/shell/UIView.h"
#include "engine/tweening/Tween.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class RollPageUI : public UIView {
    TC_COMPONENT(RollPageUI)
public:
    static constexpr const char* kPath = "Prefabs/RollPage";
    static constexpr int kSpinsPerDay = 10;
    // Degrees of one segment; row i sits under the pointer at −45 × i.
    static constexpr float kSegmentDegrees = 45.0f;

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> rollButton;
    engine::Ref<engine::Image> m_oRollOver;
    engine::Ref<engine::Text> m_oRollTitleText;
    engine::Ref<engine::Text> m_oRollDescribeText;
    engine::Ref<engine::Text> m_oRollCountText;
    engine::Ref<engine::Text> m_oRollOverText;
    engine::Ref<engine::Transform> m_oRoll;
    engine::Ref<engine::GameObject> m_oADSIcon;
    bool m_bIsClick = false;

    void UpdateView();
    void ClickRoll();
    void ClickExit();
    void Reflect(engine::FieldVisitor& v) override;

    // The prize row of a drawn number (0 to 99) in the record's lucky-draw table.
    static int PrizeRow(int drawn);
    // The turn that lands row `row` `offset` degrees (−22.5 to 22.5) from its centre.
    static float TurnDegrees(int row, float offset) {
        return 720.0f + kSegmentDegrees * row + offset;
    }

protected:
    void Awake() override;

private:
    void Spin();
    // Adds the row's prize to the record and, when asked, shows the reward dialog.
    static void PayPrize(int row, bool showAward);
    void OnDestroy() override;
    engine::tweening::Tween m_oTurn;
    int m_iTurnRow = -1;  // the prize of the turn under way
};

void RegisterRollPageComponents();

}  // namespace game

#pragma once

// The level-up rewards list: user levels 100 (top) down to 1, opened centred on the player's
// user level. Rows redraw when a claim dialog closes.

#include <memory>

#include "app/bus/Messenger.h"
#include "app/shell/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class AwardScrollView;

class LevelAwardPageUI : public UIView {
    TC_COMPONENT(LevelAwardPageUI)
public:
    static constexpr const char* kPath = "Prefabs/LevelAwardPage";

    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<AwardScrollView> m_oScrollView;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<ISubscription<int>> m_oJumpSubscription;
};

void RegisterLevelAwardComponents();

}  // namespace game

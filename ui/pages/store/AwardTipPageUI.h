#pragma once

// The reward dialog every paying page ends with: the icon and amount of what was received.
// Made per use with no parent ("Prefabs/AwardTipPage"); it destroys itself and, going, lets
// the level timer run again (a purchase during a level paused it).

#include <string>

#include "app/shell/UIView.h"
#include "data/ItemType.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game::native {
struct NativeBanner;
}

namespace game {

class AwardTipPageUI : public UIView {
    TC_COMPONENT(AwardTipPageUI)
public:
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Image> m_oIcon;
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oConfirmButtonText;
    engine::Ref<engine::Text> m_oCountText;
    engine::Ref<engine::Text> m_oContentText;
    PropData m_oPropData;

    const PropData& Data() const { return m_oPropData; }
    // Stores the data and shows its icon and amount ("+N" for gold, "XN" otherwise).
    void SetData(const PropData& data);
    // Replaces the content line.
    void UpdateContent(const std::string& text);
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

    // The "Dialog" child made room for a native banner of this size (screen pixels).
    void FitBanner(const native::NativeBanner& banner);

protected:
    void Awake() override;
};

}  // namespace game

#pragma once

// The store: energy, and the three props, for gold or free a few times a day. Its lists and
// their entries are data of its template ("Prefabs/StorePage").

#include "app/shell/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class StorePageUI : public UIView {
    TC_COMPONENT(StorePageUI)
public:
    static constexpr const char* kPath = "Prefabs/StorePage";

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oEnergyBuyText;
    engine::Ref<engine::Text> m_oItemBuyText;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

}  // namespace game

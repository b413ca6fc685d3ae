#pragma once

#include <string>

#include "data/ItemType.h"
#include "engine/core/Component.h"
#include "gameplay/LevelBus.h"

namespace engine {
class Button;
class Text;
class Image;
class GameObject;
}  // namespace engine

namespace game {

// One prop button of the game page (magnifier, time freeze, shake): uses a prop in stock,
// offers to buy one when out of stock, and stays locked below its minimum level.
class PropItem : public engine::Component {
    TC_COMPONENT(PropItem)
public:
    int m_iMinLevelForUse = 1;
    std::string m_sItemName, m_sDescribe;
    engine::Ref<engine::Button> m_oAddButton, m_oIconButton;
    engine::Ref<engine::Text> m_oCountText, m_oTipsText;
    engine::Ref<engine::Image> m_oIcon;
    engine::Ref<engine::GameObject> m_oMaskImage;
    PropData m_oPropData;
    int m_iFreeCount = 0;
    LevelBus::Handle m_oUpdatePropDataSubscription;

    void UpdateViewData();
    void ClickIconButton();
    void ClickBuyItemButton();

    // The channel, payload and usage event of a prop kind.
    static const char* ChannelOf(ItemType type);
    static int PayloadOf(ItemType type);
    static const char* EventOf(ItemType type);

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game

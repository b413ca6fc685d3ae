#pragma once

// One store entry: its icon, amount and price, and the purchase behind its button. A free
// entry counts against the kind's daily free counter; all but the first free energy of a day
// need a completed video. A video answer may arrive after the store has closed: it still
// pays, from the entry's data as it was when the purchase began.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tweening/Sequence.h"
#include "ui/pages/store/GoodsData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class GoodsItem : public engine::Component {
    TC_COMPONENT(GoodsItem)
public:
    engine::Ref<engine::Button> m_oBuyButton;
    engine::Ref<engine::Image> m_oGoodsIcon;
    engine::Ref<engine::Image> m_oBuyIcon;
    engine::Ref<engine::Image> m_oBackgroundIcon;
    engine::Ref<engine::Text> m_oCountText;
    engine::Ref<engine::Text> m_oPriceText;
    engine::Ref<engine::GameObject> m_oCornerMask;
    engine::Ref<engine::Text> m_oFreeText;

    GoodsData m_oData;
    bool m_bIsFree = false;
    bool m_bIsClick = false;
    engine::Vec3 m_v3PriceTextPos{};

    const GoodsData& Data() const { return m_oData; }
    // Stores the data and refreshes the view.
    void SetData(const GoodsData& data);
    void UpdateViewData();
    void BuyGoods();

    // Adds the entry's goods to the record and shows the reward dialog.
    static void UpdateData(const GoodsData& data);

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    engine::tweening::Sequence m_oFallback;
};

}  // namespace game

#pragma once

// One list of the store: an entry made from the entry template for each GoodsData written in
// the store page's template, three to a row.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/pages/store/GoodsData.h"

namespace engine {
class GameObject;
}

namespace game {

class GoodsItem;

class GoodsManager : public engine::Component {
    TC_COMPONENT(GoodsManager)
public:
    static constexpr int kPerRow = 3;
    static constexpr float kRowHeight = 210.0f;

    engine::Ref<engine::GameObject> m_oGoodsItem;  // the entry template (inactive)
    std::vector<GoodsData> m_aGoodsData;

    // The entries made, in data order.
    const std::vector<engine::Ref<GoodsItem>>& Items() const { return m_lItems; }
    // max(⌈n / 3⌉ × 210, 210).
    static float ContentHeight(size_t entries);

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<GoodsItem>> m_lItems;
};

}  // namespace game

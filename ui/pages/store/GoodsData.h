#pragma once

#include <cstdint>

#include "data/ItemType.h"

namespace engine {
class FieldVisitor;
}

namespace game {

// One entry of the store, written in the store page's template. A price of 0 marks a free
// entry, bought up to m_iMaxFreeCount times a day.
struct GoodsData {
    ItemType m_eType = GOLD_TYPE;
    int32_t m_iCount = 0;
    int32_t m_iPrice = 0;
    int32_t m_iMaxFreeCount = 4;

    bool IsFree() const { return m_iPrice == 0; }
    void Reflect(engine::FieldVisitor& v);
    bool operator==(const GoodsData&) const = default;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/ItemType.h"

namespace game {

// What the buy dialog sells: one prop (kind, amount, price in gold), the callback told of a
// video purchase, the video purchases already made in this level, and the text keys of the
// prop's name and description.
struct BuyItemData {
    PropData m_oPropData;
    std::function<void(int)> m_aCallBack;
    int32_t m_iFreeCount = 0;
    std::string m_sItemName;
    std::string m_sDescrible;
};

}  // namespace game

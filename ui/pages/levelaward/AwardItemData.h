#pragma once

// Records of the level-up rewards list: one entry per user level, and what its claim pays.

#include <cstdint>

#include "config/ScriptableTables.h"
#include "data/ItemType.h"

namespace game {

struct AwardItemData {
    UserLevelScriptableData UserLevelData;
};

struct LevelAwardItem {
    ItemType m_eType = GOLD_TYPE;
    int32_t m_iCount = 0;
    int32_t m_iLevel = 0;

    static LevelAwardItem From(const UserLevelScriptableData& r) {
        return {static_cast<ItemType>(r.type), r.count, r.Id};
    }
};

}  // namespace game

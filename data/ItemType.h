#pragma once

#include <cstdint>

namespace game {

// Kinds of goods, rewards and tasks. Stored as numbers in the player record.
enum ItemType : int32_t {
    GOLD_TYPE = 0,
    SHAKE_PROP_TYPE = 1,
    TIME_FREEZE_PROP_TYPE = 2,
    MAGNIFYING_PROP_TYPE = 3,
    ENERGY_TYPE = 4,
    LEVEL_TYPE = 5,
    STAR_TYPE = 6,
    OVER = 7,
};

// State of one user level's reward.
enum LevelAwardStat : int32_t {
    NOT_RECEIVE_STAT = 0,
    CAN_RECEIVE_STAT = 1,
    RECEIVED_STAT = 2,
};

// A row of the built-in prize and chest tables; also the payload of "a prop's stock changed".
struct PropData {
    ItemType m_eType = GOLD_TYPE;
    int32_t m_iCount = 0;
    int32_t m_iPrice = 50;
    bool operator==(const PropData&) const = default;
};

// One daily task. m_iCompleteCount never exceeds m_iCount once the task is completed.
struct TaskData {
    ItemType m_eTaskType = LEVEL_TYPE;
    ItemType m_eAwardType = GOLD_TYPE;
    int32_t m_iCount = 0;
    int32_t m_iAwardCount = 0;
    int32_t m_iCompleteCount = 0;
    int32_t m_iID = 0;
    bool m_bReceived = false;
    bool m_bCompleted = false;
    bool operator==(const TaskData&) const = default;
};

struct LevelAwardStatData {
    int32_t m_iLevel = 1;
    LevelAwardStat m_eStat = NOT_RECEIVE_STAT;
    bool operator==(const LevelAwardStatData&) const = default;
};

}  // namespace game

// The economy operations of the player record.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "data/GameDataHooks.h"
#include "data/GameTime.h"
#include "data/LocalGameData.h"
#include "engine/log/Log.h"

namespace game {
namespace {

// Saturates instead of wrapping: callers add in 64 bits, where two 32-bit values cannot overflow,
// and bring the sum back here. For example 2147483647 + 10 gives 2147483647, not a negative
// number.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// stock = max(0, stock + count)
int32_t AddFloor0(int32_t& stock, int32_t count) {
    // A removal larger than the stock empties it without an error: stock 30 with count -50 gives
    // 0. The return value is the new stock, not the amount actually taken, so a caller that must
    // know whether a price was covered has to compare beforehand.
    stock = Clamp32(std::max<int64_t>(0, int64_t{stock} + count));
    return stock;
}

}  // namespace

void LocalGameData::Publish() {
    GameDataHooks::Publish(*this);
}

int32_t LocalGameData::UpdateItemData(ItemType type, int32_t count) {
    // Stays 0 for a type without a case below; such a call changes no field but still publishes
    // and saves.
    int32_t result = 0;
    switch (type) {
        case GOLD_TYPE:
            result = AddFloor0(m_iGoldValue, count);
            break;
        case SHAKE_PROP_TYPE:
            result = AddFloor0(m_iShakePropCount, count);
            break;
        case TIME_FREEZE_PROP_TYPE:
            result = AddFloor0(m_iTimeFreezePropCount, count);
            break;
        case MAGNIFYING_PROP_TYPE:
            result = AddFloor0(m_iMagnifyingPropCount, count);
            break;
        case ENERGY_TYPE:
            // Held between 0 and the ceiling, so 90 + 20 gives 100. The energy time stamp is left
            // alone here, so the running regeneration period goes on; UpdateEnergy is the
            // operation that moves it.
            m_iEnergyValue = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{m_iEnergyValue} + count, 0, kMaxEnergy));
            result = m_iEnergyValue;
            break;
        case LEVEL_TYPE:
            m_iGameLevel = Clamp32(int64_t{m_iGameLevel} + count);
            result = m_iGameLevel;
            break;
        case STAR_TYPE: {
            // Worked out on copies first: the table lookup may throw, and the record then
            // stays as it was.
            int64_t s = int64_t{m_iStarCount} + count;
            int64_t need = m_iNeedStarCount;
            int32_t level = m_iUserLevel;
            bool finished = m_bIsFinish;
            std::vector<int32_t> reached;
            // One gain can pass several levels, each paid for with its own price. With level 1, 15
            // stars, a need of 20 and count 10: s is 25, the level becomes 2, 5 stars remain, and
            // the need is read anew for level 2.
            while (s >= need && level <= kMaxUserLevel && !finished) {
                ++level;
                s -= need;
                reached.push_back(level);
                // Passing level 100 sets the finished flag, puts the level back to 100 and returns
                // the stars just paid. Level 101 is already in `reached`, so it still gets an
                // award entry. Once finished, the loop no longer runs and further stars simply add
                // up.
                if (level > kMaxUserLevel) {
                    finished = true;
                    level = kMaxUserLevel;
                    s += need;
                }
                need = GameDataHooks::StarNum(level);
            }
            // One save below with the new level, so a kill in between cannot leave a
            // claimable reward for a level that the stored record has not reached.
            for (int32_t l : reached) AddLevelAwardData({l, CAN_RECEIVE_STAT}, false, true);
            m_bIsFinish = finished;
            m_iStarCount = Clamp32(s);
            m_iNeedStarCount = Clamp32(need);
            m_iUserLevel = level;
            result = m_iStarCount;
            break;
        }
        default:
            break;
    }
    Publish();
    SaveData(*this);
    return result;
}

// The sign of offset picks the mode. A negative one spends; zero or more first credits the energy
// regenerated since the stamp and then adds offset, so an offset of 0 is a pure catch-up. The
// result is the number of seconds already run in the current period, or the full 300 after a
// spend.
int32_t LocalGameData::UpdateEnergy(int32_t offset, bool needSave) {
    std::lock_guard lock(_UpdateDataLock);
    const GameTime::WallTime now = GameTime::Now();
    int32_t result = kEnergyPeriodSeconds;
    if (offset < 0) {
        // Leaving the full state starts a new period now; otherwise the time spent at the ceiling
        // would count as regeneration. Below the ceiling the stamp stays, so a spend does not cost
        // the player the part of the period already waited.
        if (m_iEnergyValue >= kMaxEnergy)
            m_sLastEnergyUpdateTime = GameTime::Format(now);
        m_iEnergyValue = Clamp32(std::max<int64_t>(0, int64_t{m_iEnergyValue} + offset));
    } else {
        // With an unreadable stamp the elapsed time is about zero: nothing is gained, and the
        // stamp is written again in readable form below.
        GameTime::WallTime last = now;
        if (auto parsed = GameTime::Parse(m_sLastEnergyUpdateTime))
            last = GameTime::ToWall(*parsed);
        else
            engine::log::Warn(
                "Player record: m_sLastEnergyUpdateTime '{}' is not a date-time; taken as now",
                m_sLastEnergyUpdateTime);
        double elapsed = GameTime::SecondsBetween(last, now);
        int64_t energy = m_iEnergyValue;
        int64_t r = 0;
        if (elapsed < 0) {
            // The clock was set back: no gain, and the period starts again now.
            m_sLastEnergyUpdateTime = GameTime::Format(now);
        } else {
            // Whole periods become energy and the rest is kept by setting the stamp back. After
            // 730 seconds: 2 points, r is 130, and the new stamp is 130 seconds before now, so the
            // next point is due in 170 seconds.
            double gained = std::floor(elapsed / kEnergyPeriodSeconds);
            // The limit comes before the cast because converting a double that does not fit the
            // integer is undefined. 1e9 is far above the ceiling, so the cap below gives the same
            // energy.
            energy += static_cast<int64_t>(std::min(gained, 1e9));
            r = static_cast<int64_t>(std::fmod(elapsed, kEnergyPeriodSeconds));
            m_sLastEnergyUpdateTime = GameTime::Format(now - std::chrono::seconds(r));
        }
        if (energy > kMaxEnergy)
            energy = kMaxEnergy;
        energy = std::min<int64_t>(energy + offset, kMaxEnergy);
        m_iEnergyValue = Clamp32(energy);
        result = static_cast<int32_t>(r);
    }
    Publish();
    if (needSave)
        SaveData(*this);
    return result;
}

void LocalGameData::UpdateTreasureTime() {
    m_bTreasureCanOpen = false;
    m_iTreasureOpenCount = Clamp32(int64_t{m_iTreasureOpenCount} + 1);
    // The countdown and the stamp have to be set together: CatchUpTreasureTime subtracts the time
    // passed since the stamp from this value.
    m_iTreasureDeltaTime = kTreasureSeconds;
    m_sTreasureOpenTime = GameTime::NowText();
    SaveData(*this);
}

void LocalGameData::CatchUpTreasureTime() {
    const GameTime::WallTime now = GameTime::Now();
    const auto parsed = GameTime::Parse(m_sTreasureOpenTime);
    int64_t delta = m_iTreasureDeltaTime;
    // An unreadable stamp is handled like one of another day, and it must be tested first because
    // SameDay dereferences the parsed value.
    if (!parsed || !GameTime::SameDay(*parsed, GameTime::DeviceClock().ToLocal(now))) {
        delta -= 1;
    } else {
        const GameTime::WallTime opened = GameTime::ToWall(*parsed);
        // The cast drops the fraction, and the stamp then moves by exactly the whole seconds
        // counted. If 3.7 seconds have passed, 3 are subtracted and the remaining 0.7 stays for
        // the next call. Below one second neither branch runs and nothing changes.
        const auto elapsed = static_cast<int64_t>(GameTime::SecondsBetween(opened, now));
        if (elapsed < 0) {
            // The clock was set back: nothing counted, the stamp starts again now.
            m_sTreasureOpenTime = GameTime::Format(now);
        } else if (elapsed > 0) {
            delta -= elapsed;
            m_sTreasureOpenTime = GameTime::Format(opened + std::chrono::seconds(elapsed));
        }
    }
    // The countdown stops at 0; m_bTreasureCanOpen is not set here.
    m_iTreasureDeltaTime = static_cast<int32_t>(std::clamp<int64_t>(delta, 0, kTreasureSeconds));
}

int32_t LocalGameData::UpdateLottery(int32_t count, bool needSave) {
    m_iLotteryCount = Clamp32(int64_t{m_iLotteryCount} + count);
    m_sLastLotteryTime = GameTime::NowText();
    if (needSave)
        SaveData(*this);
    return m_iLotteryCount;
}

int32_t LocalGameData::GetFreeCountForProp(ItemType type) const {
    switch (type) {
        case SHAKE_PROP_TYPE:
            return m_iFreeBuyShakePropCount;
        case TIME_FREEZE_PROP_TYPE:
            return m_iFreeBuyTimeFreezePropCount;
        case MAGNIFYING_PROP_TYPE:
            return m_iFreeBuyMagnifyingPropCount;
        case ENERGY_TYPE:
            return m_iFreeBuyEnergyCount;
        default:
            // A type without a free counter reads the same as one whose count is 0.
            return 0;
    }
}

int32_t LocalGameData::UpdateFreeCountForProp(ItemType type, int32_t count, bool needSave) {
    // The switch picks a counter together with its own time stamp, so the shared code below always
    // updates the two as a pair. For other types both stay null, nothing changes and the result is
    // 0, though a requested save still takes place.
    int32_t* counter = nullptr;
    std::string* time = nullptr;
    switch (type) {
        case SHAKE_PROP_TYPE:
            counter = &m_iFreeBuyShakePropCount, time = &m_sFreeBuyShakePropTime;
            break;
        case TIME_FREEZE_PROP_TYPE:
            counter = &m_iFreeBuyTimeFreezePropCount, time = &m_sFreeBuyTimeFreezePropTime;
            break;
        case MAGNIFYING_PROP_TYPE:
            counter = &m_iFreeBuyMagnifyingPropCount, time = &m_sFreeBuyMagnifyingPropTime;
            break;
        case ENERGY_TYPE:
            counter = &m_iFreeBuyEnergyCount, time = &m_sFreeBuyEnergyTime;
            break;
        default:
            break;
    }
    int32_t result = 0;
    if (counter) {
        *counter = Clamp32(int64_t{*counter} + count);
        *time = GameTime::NowText();
        result = *counter;
    }
    if (needSave)
        SaveData(*this);
    return result;
}

int32_t LocalGameData::UpdateTask(ItemType type, int32_t count, bool needSave) {
    // A count of zero or less leaves before the publish and the save, so progress never goes down
    // through this operation.
    if (count <= 0)
        return 0;
    // Every task of the type advances, not just the first match.
    for (TaskData& t : m_oTaskDatas) {
        if (t.m_eTaskType != type)
            continue;
        t.m_iCompleteCount = Clamp32(int64_t{t.m_iCompleteCount} + count);
        // Progress stops at the target: 3 of 5 plus 4 is stored as 5, and the task is marked
        // completed.
        if (t.m_iCompleteCount >= t.m_iCount) {
            t.m_iCompleteCount = t.m_iCount;
            t.m_bCompleted = true;
        }
    }
    Publish();
    if (needSave)
        SaveData(*this);
    return 0;
}

// Returns 1 when the task was found and marked, 0 for an unknown id, which is neither published
// nor saved. It only sets the mark; no reward is added to the record here.
int32_t LocalGameData::ReceiveTask(int32_t id, bool needSave) {
    auto it = std::find_if(m_oTaskDatas.begin(), m_oTaskDatas.end(),
                           [id](const TaskData& t) { return t.m_iID == id; });
    if (it == m_oTaskDatas.end()) {
        engine::log::Error("ReceiveTask: there is no task {} in today's list", id);
        return 0;
    }
    it->m_bReceived = true;
    Publish();
    if (needSave)
        SaveData(*this);
    return 1;
}

void LocalGameData::IndexNewAwardEntries() {
    // Entries appended to the public list directly (the debug page) join the index here.
    if (m_lLevelAwardDatas.size() < m_iIndexedAwards) {
        // A list shorter than the indexed count has lost entries, so pointers in the index may no
        // longer be valid; it is rebuilt from the start. Otherwise only the new tail is visited.
        _LevelAwardDatas.clear();
        m_iIndexedAwards = 0;
    }
    for (size_t i = m_iIndexedAwards; i < m_lLevelAwardDatas.size(); ++i)
        _LevelAwardDatas.try_emplace(m_lLevelAwardDatas[i].m_iLevel, &m_lLevelAwardDatas[i]);
    m_iIndexedAwards = m_lLevelAwardDatas.size();
}

void LocalGameData::AddLevelAwardData(const LevelAwardStatData& data, bool needSave, bool replace) {
    // The index holds every level of the list (its first entry), so a look-up replaces a walk
    // of the list: CheckAwardData adds each level up to the user level.
    IndexNewAwardEntries();
    // For a known level only the status can change, and only with replace; without it an existing
    // status, such as an already claimed award, survives.
    if (auto it = _LevelAwardDatas.find(data.m_iLevel); it != _LevelAwardDatas.end()) {
        if (replace)
            it->second->m_eStat = data.m_eStat;
    } else {
        m_lLevelAwardDatas.push_back(data);
        // The pointer stays valid because appending to a deque does not move its elements; a
        // vector would break this index.
        _LevelAwardDatas[data.m_iLevel] = &m_lLevelAwardDatas.back();
        m_iIndexedAwards = m_lLevelAwardDatas.size();
    }
    if (needSave)
        SaveData(*this);
}

// Walks the list rather than the index, so entries appended directly count even before they are
// indexed.
bool LocalGameData::HasCanReceiveAward() const {
    return std::any_of(
        m_lLevelAwardDatas.begin(), m_lLevelAwardDatas.end(), [](const LevelAwardStatData& e) {
            // The ladder's end adds an entry past the last user level; no page
            // lists it, so it can never be claimed and must not light the marker.
            return e.m_eStat == CAN_RECEIVE_STAT && e.m_iLevel >= 1 && e.m_iLevel <= kMaxUserLevel;
        });
}

int32_t LocalGameData::GetPropCount(ItemType type) const {
    switch (type) {
        case SHAKE_PROP_TYPE:
            return m_iShakePropCount;
        case TIME_FREEZE_PROP_TYPE:
            return m_iTimeFreezePropCount;
        case MAGNIFYING_PROP_TYPE:
            return m_iMagnifyingPropCount;
        // Gold and energy also end here and give 0, not their stored values.
        default:
            return 0;
    }
}

void LocalGameData::UpdateNickName(const std::string& name) {
    m_sNickName = name;
    Publish();
    SaveData(*this);
}

// Saved without a publish, unlike the nickname; the same holds for the action music switch.
void LocalGameData::UpdateBgMusic(bool select) {
    m_bBgMusicSwitch = select;
    SaveData(*this);
}

void LocalGameData::UpdateActionMusic(bool select) {
    m_bActionMusicSwitch = select;
    SaveData(*this);
}

void LocalGameData::TestOfUpdateData() {
    // The index goes first, so it never points at entries the next line destroys. The indexed
    // count may stay above the emptied list's size; IndexNewAwardEntries notices that and resets
    // it.
    _LevelAwardDatas.clear();
    m_lLevelAwardDatas.clear();
    CheckAwardData();
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns this record,
    // hence the rule to make records with Create().
    SetInstance(shared_from_this());
    Publish();
    SaveData(*this);
}

}  // namespace game

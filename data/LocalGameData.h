#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ItemType.h"

namespace engine {
class FieldVisitor;
}

namespace game {

// The one player record. The first read of Instance() loads it from the settings store (or
// starts a new one) and brings its daily counters up to date. Pages read the fields directly
// and change them through the economy operations, which publish the record (GameDataHooks)
// and save it. Main thread only, except the first load and UpdateEnergy, which are locked.
//
// Records are made with Create() (or std::make_shared): TestOfUpdateData makes the record it
// runs on the Instance. A record is not copyable: its award index points into its own list.
class LocalGameData : public std::enable_shared_from_this<LocalGameData> {
public:
    // A new record with every default, as for a new player.
    LocalGameData();
    LocalGameData(const LocalGameData&) = delete;
    LocalGameData& operator=(const LocalGameData&) = delete;
    static std::shared_ptr<LocalGameData> Create() { return std::make_shared<LocalGameData>(); }

    // ---- stored fields, in stored order ----
    int32_t _CurLocalization = 1;  // Localization: EN_US 0, ZH_CN 1, JA_JP 2, ZH_TW 3
    bool m_bPrivacyPolicyIsAgree = false;
    std::string m_sNickName = "TidyCrown";
    std::string m_sUserID = "666666";
    int32_t m_iEnergyValue = 100;
    std::string m_sLastEnergyUpdateTime;
    int32_t m_iGoldValue = 100;
    std::string m_sTreasureOpenTime;
    int32_t m_iTreasureOpenCount = 0;
    int32_t m_iTreasureDeltaTime = 28800;
    bool m_bTreasureCanOpen = false;
    int32_t m_iUserLevel = 1;
    int32_t m_iStarCount = 0;
    int32_t m_iNeedStarCount = 20;
    int32_t m_iLotteryCount = 0;
    std::string m_sLastLotteryTime;
    int32_t m_iFreeBuyEnergyCount = 0;
    std::string m_sFreeBuyEnergyTime;
    int32_t m_iFreeBuyShakePropCount = 1;
    std::string m_sFreeBuyShakePropTime;
    int32_t m_iFreeBuyMagnifyingPropCount = 1;
    std::string m_sFreeBuyMagnifyingPropTime;
    int32_t m_iFreeBuyTimeFreezePropCount = 1;
    std::string m_sFreeBuyTimeFreezePropTime;
    int32_t m_iGameLevel = 1;
    int32_t m_iShakePropCount = 1;
    int32_t m_iMagnifyingPropCount = 1;
    int32_t m_iTimeFreezePropCount = 1;
    std::vector<TaskData> m_oTaskDatas;
    std::string m_sTaskDataUpdateTime;
    bool m_bBgMusicSwitch = true;
    bool m_bActionMusicSwitch = true;
    bool m_bIsFinish = false;
    // Entries keep their addresses when more are appended; the index points at them.
    std::deque<LevelAwardStatData> m_lLevelAwardDatas;

    // ---- rebuilt with every record ----
    static std::recursive_mutex _UpdateDataLock;
    static const std::string m_sSaveKey;  // "GameData"

    // Level → its entry in m_lLevelAwardDatas.
    const std::map<int32_t, LevelAwardStatData*>& LevelAwardDatas() const {
        return _LevelAwardDatas;
    }
    const std::array<PropData, 8>& PrizeData() const { return m_aPrizeData; }
    const std::vector<int32_t>& PrizeProbability() const { return m_lPrizeProbability; }
    const std::array<PropData, 6>& TreasureBoxData() const { return m_aTreasureBoxData; }
    const std::vector<int32_t>& TreasureBoxProbability() const { return m_lTreasureBoxProbability; }

    // ---- the one record ----
    static LocalGameData& Instance();
    static std::shared_ptr<LocalGameData> InstancePtr();
    // Replaces the record; null makes the next Instance() load it again.
    static void SetInstance(std::shared_ptr<LocalGameData> record);

    // ---- storage ----
    // The stored record, repaired; a new record when nothing is stored. A stored text that
    // does not read whole (not JSON, cut short, nested too deep, bytes that are not UTF-8) is
    // kept aside under "GameData_Unreadable_<time>" and logged; what can still be read of it,
    // member by member, is taken over the last good copy ("GameData_LastGood") or else a new
    // record. Every stored value is then brought into its range (each repair logged).
    static std::shared_ptr<LocalGameData> LoadData();
    // False when the text did not reach the store: the record stays unsaved and is written by
    // the next save, or at pause and quit; the player is told after a few failures in a row.
    // A save refreshes the last good copy at most once a minute.
    static bool SaveData(const LocalGameData& record);
    // Writes what is still unsaved and refreshes the last good copy from the stored text.
    // Runs at quit (the store's close) and when the game is paused.
    static void OnPauseOrQuit();
    static bool HasUnsavedChanges();
    static const std::string& LastGoodKey();
    // The stored text form: one compact JSON object with the stored fields in order.
    std::string ToJsonText() const;
    // A constructed record with the stored fields of `text` taken over it (no repair).
    // Throws std::invalid_argument when `text` is not a JSON object.
    static std::shared_ptr<LocalGameData> FromJsonText(std::string_view text);

    void CheckData();
    void CheckAwardData();
    void ResetTask();

    // Player number text from a device id: the first 8 bytes as a little-endian signed
    // integer, remainder by 99999999. Fewer than 8 bytes are padded with zero bytes; an
    // empty id gives the placeholder "666666".
    static std::string DeriveUserId(std::string_view deviceId);

    // ---- economy ----
    int32_t UpdateItemData(ItemType type, int32_t count);
    int32_t UpdateEnergy(int32_t offset, bool needSave);
    void UpdateTreasureTime();
    // Counts the chest down to now from its stamp and moves the stamp along by the seconds
    // counted, so the countdown and m_sTreasureOpenTime always agree and a later load never
    // subtracts the same time twice. Not saved. A stamp of another day is left for the load's
    // daily roll-over and the countdown only loses the one second of the caller's tick.
    void CatchUpTreasureTime();
    int32_t UpdateLottery(int32_t count, bool needSave);
    int32_t GetFreeCountForProp(ItemType type) const;
    int32_t UpdateFreeCountForProp(ItemType type, int32_t count, bool needSave);
    int32_t UpdateTask(ItemType type, int32_t count, bool needSave);
    int32_t ReceiveTask(int32_t id, bool needSave);
    void AddLevelAwardData(const LevelAwardStatData& data, bool needSave, bool replace);
    bool HasCanReceiveAward() const;
    int32_t GetPropCount(ItemType type) const;
    void UpdateNickName(const std::string& name);
    void UpdateBgMusic(bool select);
    void UpdateActionMusic(bool select);
    void TestOfUpdateData();

    // Seconds of one energy point, and the energy ceiling.
    static constexpr int32_t kEnergyPeriodSeconds = 300;
    static constexpr int32_t kMaxEnergy = 100;
    static constexpr int32_t kTreasureSeconds = 28800;
    static constexpr int32_t kMaxUserLevel = 100;
    static constexpr int32_t kLastGameLevel = 100;
    static constexpr int32_t kMaxFreeBuysPerDay = 4;

private:
    void ApplyJson(const nlohmann::json& j);
    // The stored fields, once, in their stored order: ToJsonText and ApplyJson both walk it.
    void Reflect(engine::FieldVisitor& v);
    void ClampStoredFields();
    static void RefreshLastGood(const std::string& saved);
    void Publish();

    std::map<int32_t, LevelAwardStatData*> _LevelAwardDatas;
    size_t m_iIndexedAwards = 0;  // entries of m_lLevelAwardDatas the index has seen
    void IndexNewAwardEntries();
    std::array<PropData, 8> m_aPrizeData;
    std::vector<int32_t> m_lPrizeProbability;
    std::array<PropData, 6> m_aTreasureBoxData;
    std::vector<int32_t> m_lTreasureBoxProbability;

    static std::shared_ptr<LocalGameData> _Instance;
    static std::atomic<LocalGameData*> _InstanceFast;
    static std::mutex _instanceLock;
};

}  // namespace game

#include "data/LocalGameData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "data/GameDataHooks.h"
#include "data/GameTime.h"
#include "engine/core/JsonGuard.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"

#include "config/Localization.h"

namespace game {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

std::recursive_mutex LocalGameData::_UpdateDataLock;
const std::string LocalGameData::m_sSaveKey = "GameData";
std::shared_ptr<LocalGameData> LocalGameData::_Instance;
std::atomic<LocalGameData*> LocalGameData::_InstanceFast{nullptr};
std::mutex LocalGameData::_instanceLock;

namespace {

const std::string kLastGoodKey = "GameData_LastGood";
const std::string kUnreadablePrefix = "GameData_Unreadable_";

// The last good copy follows the saves at most this often (and at pause and quit).
constexpr auto kLastGoodInterval = std::chrono::seconds(60);
// Failed saves in a row before the player is told.
constexpr int kFailedSavesBeforeToast = 3;
// More entries than a record can hold are damage.
constexpr size_t kMaxStoredTasks = 64;

struct SaveState {
    bool dirty = false;  // the last save did not reach the store
    int failures = 0;    // failed saves in a row
    std::optional<GameTime::WallTime> lastGood;
    int closeListener = 0;
};
SaveState& Saves() {
    static SaveState s;
    return s;
}

std::vector<TaskData> DefaultTasks() {
    auto task = [](int32_t id, ItemType type, int32_t count, ItemType award, int32_t awardCount) {
        TaskData t;
        t.m_iID = id;
        t.m_eTaskType = type;
        t.m_iCount = count;
        t.m_eAwardType = award;
        t.m_iAwardCount = awardCount;
        return t;
    };
    return {
        task(1001, LEVEL_TYPE, 1, MAGNIFYING_PROP_TYPE, 1),
        task(1002, LEVEL_TYPE, 3, TIME_FREEZE_PROP_TYPE, 1),
        task(1003, LEVEL_TYPE, 8, SHAKE_PROP_TYPE, 1),
        task(1004, MAGNIFYING_PROP_TYPE, 3, GOLD_TYPE, 100),
        task(1005, TIME_FREEZE_PROP_TYPE, 3, GOLD_TYPE, 160),
        task(1006, SHAKE_PROP_TYPE, 3, GOLD_TYPE, 320),
    };
}

// ---- reading stored members: a member of the wrong kind keeps the constructed value ----

bool ReadInt(const json& j, const char* name, int32_t& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return false;
    double v = 0;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            auto u = it->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                goto bad;
            out = static_cast<int32_t>(u);
            return true;
        }
        auto i = it->get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            goto bad;
        out = static_cast<int32_t>(i);
        return true;
    }
    if (it->is_number_float()) {
        v = it->get<double>();
        if (v == std::floor(v) && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(v);
            return true;
        }
    }
bad:
    engine::log::Warn("Player record: member {} is not a 32-bit integer ({}); keeping {}", name,
                      it->dump(), out);
    return false;
}

template <class E>
void ReadEnum(const json& j, const char* name, E& out) {
    int32_t v = static_cast<int32_t>(out);
    if (ReadInt(j, name, v))
        out = static_cast<E>(v);
}

void ReadBool(const json& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        engine::log::Warn("Player record: member {} is not a flag ({}); keeping {}", name,
                          it->dump(), out);
}

void ReadString(const json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        engine::log::Warn("Player record: member {} is not a text ({}); keeping it", name,
                          it->dump());
}

// Now as the record's repair sees it: a stored time that cannot be read counts as now.
GameTime::WallTime StoredTimeOrNow(const std::string& text, const char* field,
                                   GameTime::WallTime now) {
    if (auto parsed = GameTime::Parse(text))
        return GameTime::ToWall(*parsed);
    engine::log::Warn("Player record: {} '{}' is not a date-time; taken as now", field, text);
    return now;
}

// A stored time that cannot be read is not today, so its daily counter starts again.
bool IsToday(const std::string& text, const char* field, const engine::LocalDateTime& today) {
    if (auto parsed = GameTime::Parse(text))
        return GameTime::SameDay(*parsed, today);
    engine::log::Warn("Player record: {} '{}' is not a date-time; its daily counter starts again",
                      field, text);
    return false;
}

// Reads a stored record as far as it goes: members are kept as they complete, so a text cut
// short or broken in the middle still yields every member before the damage; nesting deeper
// than the guard stops the reading there.
class SalvageReader {
public:
    json Result() {
        if (m_bDone)
            return std::move(m_oRoot);
        if (!m_lStack.empty())
            return std::move(m_lStack.front().value);
        return json();
    }

    bool null() { return Add(nullptr); }
    bool boolean(bool v) { return Add(v); }
    bool number_integer(json::number_integer_t v) { return Add(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Add(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Add(v); }
    bool string(std::string& v) { return Add(std::move(v)); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(size_t) { return Open(json::object()); }
    bool start_array(size_t) { return Open(json::array()); }
    bool key(std::string& k) {
        m_lStack.back().key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    struct Level {
        json value;
        std::optional<std::string> key;
    };
    bool Add(json v) {
        if (m_lStack.empty()) {
            m_oRoot = std::move(v);
            m_bDone = true;
            return true;
        }
        Level& top = m_lStack.back();
        if (top.value.is_array()) {
            top.value.push_back(std::move(v));
        } else if (top.key) {
            top.value[*top.key] = std::move(v);
            top.key.reset();
        }
        return true;
    }
    bool Open(json v) {
        if (m_lStack.size() >= engine::kMaxJsonDepth)
            return false;
        m_lStack.push_back({std::move(v), std::nullopt});
        return true;
    }
    bool Close() {
        json v = std::move(m_lStack.back().value);
        m_lStack.pop_back();
        return Add(std::move(v));
    }

    std::vector<Level> m_lStack;
    json m_oRoot;
    bool m_bDone = false;
};

struct StoredText {
    json value;             // what could be read; an object for a usable record
    bool whole = false;     // the text read to its end without a fault
    bool replaced = false;  // bytes that are not UTF-8 were replaced to read it
};

StoredText ReadStored(std::string_view text) {
    auto read = [](std::string_view t, StoredText& out) {
        SalvageReader reader;
        out.whole = json::sax_parse(t, &reader);
        out.value = reader.Result();
    };
    StoredText out;
    read(text, out);
    if (!out.whole) {
        std::string clean = engine::ReplaceInvalidUtf8(text);
        if (clean != text) {
            read(clean, out);
            out.replaced = true;
        }
    }
    return out;
}

// ---- the ranges of the stored fields ----

class Repairs {
public:
    void Range(const char* field, int32_t& v, int32_t lo, int32_t hi) {
        if (v >= lo && v <= hi)
            return;
        int32_t fixed = std::clamp(v, lo, hi);
        engine::log::Warn("Player record: {} {} is out of range {}..{}; set to {}", field, v, lo,
                          hi, fixed);
        v = fixed;
        ++m_iCount;
    }
    void AtLeast(const char* field, int32_t& v, int32_t lo) {
        Range(field, v, lo, std::numeric_limits<int32_t>::max());
    }
    void Dropped(const char* what, size_t n) {
        if (n == 0)
            return;
        engine::log::Warn("Player record: {} {} dropped", n, what);
        ++m_iCount;
    }
    int count() const { return m_iCount; }

private:
    int m_iCount = 0;
};

bool IsTaskKind(ItemType t) {
    return t == LEVEL_TYPE || t == SHAKE_PROP_TYPE || t == TIME_FREEZE_PROP_TYPE ||
           t == MAGNIFYING_PROP_TYPE;
}
bool IsRewardKind(ItemType t) {
    return t >= GOLD_TYPE && t < OVER;
}

}  // namespace

LocalGameData::LocalGameData() {
    std::string now = GameTime::NowText();
    _CurLocalization = GameDataHooks::IsHwApp() ? 0 : 1;
    m_sLastEnergyUpdateTime = now;
    m_sTreasureOpenTime = now;
    m_sLastLotteryTime = now;
    m_sFreeBuyEnergyTime = now;
    m_sFreeBuyShakePropTime = now;
    m_sFreeBuyMagnifyingPropTime = now;
    m_sFreeBuyTimeFreezePropTime = now;
    m_sTaskDataUpdateTime = now;

    m_aPrizeData = {{{GOLD_TYPE, 1000, 50},
                     {SHAKE_PROP_TYPE, 1, 50},
                     {GOLD_TYPE, 100, 50},
                     {GOLD_TYPE, 500, 50},
                     {MAGNIFYING_PROP_TYPE, 1, 50},
                     {GOLD_TYPE, 50, 50},
                     {GOLD_TYPE, 200, 50},
                     {TIME_FREEZE_PROP_TYPE, 1, 50}}};
    m_lPrizeProbability = {3, 13, 33, 38, 48, 78, 90, 100};
    m_aTreasureBoxData = {{{GOLD_TYPE, 200, 50},
                           {GOLD_TYPE, 100, 50},
                           {GOLD_TYPE, 50, 50},
                           {MAGNIFYING_PROP_TYPE, 1, 50},
                           {TIME_FREEZE_PROP_TYPE, 1, 50},
                           {SHAKE_PROP_TYPE, 1, 50}}};
    m_lTreasureBoxProbability = {10, 30, 70, 80, 90, 100};

    m_sUserID = DeriveUserId(GameDataHooks::DeviceId());
    CheckAwardData();
    ResetTask();
}

std::string LocalGameData::DeriveUserId(std::string_view deviceId) {
    if (deviceId.empty())
        return "666666";
    unsigned char bytes[8] = {};
    std::memcpy(bytes, deviceId.data(), std::min<size_t>(8, deviceId.size()));
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | bytes[i];
    auto v = static_cast<int64_t>(u);
    double r = std::fmod(static_cast<double>(v), 99999999.0);
    if (r == 0)
        return "0";
    return fmt::format("{:.0f}", r);
}

// ---- the one record ----

LocalGameData& LocalGameData::Instance() {
    if (auto* p = _InstanceFast.load(std::memory_order_acquire))
        return *p;
    std::lock_guard lock(_instanceLock);
    if (!_Instance) {
        _Instance = LoadData();
        _InstanceFast.store(_Instance.get(), std::memory_order_release);
        // The text lookup reads the language through Instance at every call.
        config::BindCurrentLanguage([] { return Instance()._CurLocalization; },
                                    [](int value) { Instance()._CurLocalization = value; });
    }
    return *_Instance;
}

std::shared_ptr<LocalGameData> LocalGameData::InstancePtr() {
    Instance();
    std::lock_guard lock(_instanceLock);
    return _Instance;
}

void LocalGameData::SetInstance(std::shared_ptr<LocalGameData> record) {
    std::lock_guard lock(_instanceLock);
    _Instance = std::move(record);
    _InstanceFast.store(_Instance.get(), std::memory_order_release);
}

// ---- text form ----

std::string LocalGameData::ToJsonText() const {
    ordered_json j;
    j["_CurLocalization"] = _CurLocalization;
    j["m_bPrivacyPolicyIsAgree"] = m_bPrivacyPolicyIsAgree;
    j["m_sNickName"] = m_sNickName;
    j["m_sUserID"] = m_sUserID;
    j["m_iEnergyValue"] = m_iEnergyValue;
    j["m_sLastEnergyUpdateTime"] = m_sLastEnergyUpdateTime;
    j["m_iGoldValue"] = m_iGoldValue;
    j["m_sTreasureOpenTime"] = m_sTreasureOpenTime;
    j["m_iTreasureOpenCount"] = m_iTreasureOpenCount;
    j["m_iTreasureDeltaTime"] = m_iTreasureDeltaTime;
    j["m_bTreasureCanOpen"] = m_bTreasureCanOpen;
    j["m_iUserLevel"] = m_iUserLevel;
    j["m_iStarCount"] = m_iStarCount;
    j["m_iNeedStarCount"] = m_iNeedStarCount;
    j["m_iLotteryCount"] = m_iLotteryCount;
    j["m_sLastLotteryTime"] = m_sLastLotteryTime;
    j["m_iFreeBuyEnergyCount"] = m_iFreeBuyEnergyCount;
    j["m_sFreeBuyEnergyTime"] = m_sFreeBuyEnergyTime;
    j["m_iFreeBuyShakePropCount"] = m_iFreeBuyShakePropCount;
    j["m_sFreeBuyShakePropTime"] = m_sFreeBuyShakePropTime;
    j["m_iFreeBuyMagnifyingPropCount"] = m_iFreeBuyMagnifyingPropCount;
    j["m_sFreeBuyMagnifyingPropTime"] = m_sFreeBuyMagnifyingPropTime;
    j["m_iFreeBuyTimeFreezePropCount"] = m_iFreeBuyTimeFreezePropCount;
    j["m_sFreeBuyTimeFreezePropTime"] = m_sFreeBuyTimeFreezePropTime;
    j["m_iGameLevel"] = m_iGameLevel;
    j["m_iShakePropCount"] = m_iShakePropCount;
    j["m_iMagnifyingPropCount"] = m_iMagnifyingPropCount;
    j["m_iTimeFreezePropCount"] = m_iTimeFreezePropCount;
    ordered_json tasks = ordered_json::array();
    for (const TaskData& t : m_oTaskDatas) {
        ordered_json o;
        o["m_eTaskType"] = static_cast<int32_t>(t.m_eTaskType);
        o["m_eAwardType"] = static_cast<int32_t>(t.m_eAwardType);
        o["m_iCount"] = t.m_iCount;
        o["m_iAwardCount"] = t.m_iAwardCount;
        o["m_iCompleteCount"] = t.m_iCompleteCount;
        o["m_iID"] = t.m_iID;
        o["m_bReceived"] = t.m_bReceived;
        o["m_bCompleted"] = t.m_bCompleted;
        tasks.push_back(std::move(o));
    }
    j["m_oTaskDatas"] = std::move(tasks);
    j["m_sTaskDataUpdateTime"] = m_sTaskDataUpdateTime;
    j["m_bBgMusicSwitch"] = m_bBgMusicSwitch;
    j["m_bActionMusicSwitch"] = m_bActionMusicSwitch;
    j["m_bIsFinish"] = m_bIsFinish;
    ordered_json awards = ordered_json::array();
    for (const LevelAwardStatData& a : m_lLevelAwardDatas) {
        ordered_json o;
        o["m_iLevel"] = a.m_iLevel;
        o["m_eStat"] = static_cast<int32_t>(a.m_eStat);
        awards.push_back(std::move(o));
    }
    j["m_lLevelAwardDatas"] = std::move(awards);
    // A nickname with broken UTF-8 must not make saving fail: such bytes become U+FFFD.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void LocalGameData::ApplyJson(const json& j) {
    ReadInt(j, "_CurLocalization", _CurLocalization);
    ReadBool(j, "m_bPrivacyPolicyIsAgree", m_bPrivacyPolicyIsAgree);
    ReadString(j, "m_sNickName", m_sNickName);
    ReadString(j, "m_sUserID", m_sUserID);
    ReadInt(j, "m_iEnergyValue", m_iEnergyValue);
    ReadString(j, "m_sLastEnergyUpdateTime", m_sLastEnergyUpdateTime);
    ReadInt(j, "m_iGoldValue", m_iGoldValue);
    ReadString(j, "m_sTreasureOpenTime", m_sTreasureOpenTime);
    ReadInt(j, "m_iTreasureOpenCount", m_iTreasureOpenCount);
    ReadInt(j, "m_iTreasureDeltaTime", m_iTreasureDeltaTime);
    ReadBool(j, "m_bTreasureCanOpen", m_bTreasureCanOpen);
    ReadInt(j, "m_iUserLevel", m_iUserLevel);
    ReadInt(j, "m_iStarCount", m_iStarCount);
    ReadInt(j, "m_iNeedStarCount", m_iNeedStarCount);
    ReadInt(j, "m_iLotteryCount", m_iLotteryCount);
    ReadString(j, "m_sLastLotteryTime", m_sLastLotteryTime);
    ReadInt(j, "m_iFreeBuyEnergyCount", m_iFreeBuyEnergyCount);
    ReadString(j, "m_sFreeBuyEnergyTime", m_sFreeBuyEnergyTime);
    ReadInt(j, "m_iFreeBuyShakePropCount", m_iFreeBuyShakePropCount);
    ReadString(j, "m_sFreeBuyShakePropTime", m_sFreeBuyShakePropTime);
    ReadInt(j, "m_iFreeBuyMagnifyingPropCount", m_iFreeBuyMagnifyingPropCount);
    ReadString(j, "m_sFreeBuyMagnifyingPropTime", m_sFreeBuyMagnifyingPropTime);
    ReadInt(j, "m_iFreeBuyTimeFreezePropCount", m_iFreeBuyTimeFreezePropCount);
    ReadString(j, "m_sFreeBuyTimeFreezePropTime", m_sFreeBuyTimeFreezePropTime);
    ReadInt(j, "m_iGameLevel", m_iGameLevel);
    ReadInt(j, "m_iShakePropCount", m_iShakePropCount);
    ReadInt(j, "m_iMagnifyingPropCount", m_iMagnifyingPropCount);
    ReadInt(j, "m_iTimeFreezePropCount", m_iTimeFreezePropCount);
    if (auto it = j.find("m_oTaskDatas"); it != j.end() && !it->is_null()) {
        if (it->is_array()) {
            m_oTaskDatas.clear();
            for (const json& o : *it) {
                if (!o.is_object())
                    continue;
                TaskData t{};
                ReadEnum(o, "m_eTaskType", t.m_eTaskType);
                ReadEnum(o, "m_eAwardType", t.m_eAwardType);
                ReadInt(o, "m_iCount", t.m_iCount);
                ReadInt(o, "m_iAwardCount", t.m_iAwardCount);
                ReadInt(o, "m_iCompleteCount", t.m_iCompleteCount);
                ReadInt(o, "m_iID", t.m_iID);
                ReadBool(o, "m_bReceived", t.m_bReceived);
                ReadBool(o, "m_bCompleted", t.m_bCompleted);
                m_oTaskDatas.push_back(t);
            }
        } else {
            engine::log::Warn(
                "Player record: m_oTaskDatas is not a list; keeping the default tasks");
        }
    }
    ReadString(j, "m_sTaskDataUpdateTime", m_sTaskDataUpdateTime);
    ReadBool(j, "m_bBgMusicSwitch", m_bBgMusicSwitch);
    ReadBool(j, "m_bActionMusicSwitch", m_bActionMusicSwitch);
    ReadBool(j, "m_bIsFinish", m_bIsFinish);
    if (auto it = j.find("m_lLevelAwardDatas"); it != j.end() && !it->is_null()) {
        if (it->is_array()) {
            m_lLevelAwardDatas.clear();
            _LevelAwardDatas.clear();
            for (const json& o : *it) {
                if (!o.is_object())
                    continue;
                LevelAwardStatData a{};
                a.m_iLevel = 0;
                ReadInt(o, "m_iLevel", a.m_iLevel);
                ReadEnum(o, "m_eStat", a.m_eStat);
                m_lLevelAwardDatas.push_back(a);
            }
            // The index maps each level to its first entry, as AddLevelAwardData finds it.
            for (LevelAwardStatData& a : m_lLevelAwardDatas)
                _LevelAwardDatas.try_emplace(a.m_iLevel, &a);
            m_iIndexedAwards = m_lLevelAwardDatas.size();
        } else {
            engine::log::Warn(
                "Player record: m_lLevelAwardDatas is not a list; keeping the default entries");
        }
    }
}

std::shared_ptr<LocalGameData> LocalGameData::FromJsonText(std::string_view text) {
    json j = engine::JsonDepthWithin(text) ? json::parse(text, nullptr, false)
                                           : json(json::value_t::discarded);
    if (j.is_discarded() || !j.is_object())
        throw std::invalid_argument("The player record text is not a JSON object");
    auto record = Create();
    record->ApplyJson(j);
    return record;
}

// ---- storage ----

const std::string& LocalGameData::LastGoodKey() {
    return kLastGoodKey;
}

bool LocalGameData::SaveData(const LocalGameData& record) {
    SaveState& st = Saves();
    std::string text = record.ToJsonText();
    if (!engine::Settings::SetString(m_sSaveKey, text)) {
        st.dirty = true;
        if (++st.failures == kFailedSavesBeforeToast)
            GameDataHooks::SaveFailed();
        return false;
    }
    st.dirty = false;
    st.failures = 0;
    const GameTime::WallTime now = GameTime::Now();
    // A clock set back counts as time passed.
    if (!st.lastGood || now - *st.lastGood >= kLastGoodInterval || now < *st.lastGood)
        RefreshLastGood(text);
    return true;
}

void LocalGameData::RefreshLastGood(const std::string& saved) {
    // Only a text that reads back whole becomes the copy to go back to.
    if (!ReadStored(saved).whole)
        return;
    if (engine::Settings::SetString(kLastGoodKey, saved))
        Saves().lastGood = GameTime::Now();
}

void LocalGameData::OnPauseOrQuit() {
    auto* record = _InstanceFast.load(std::memory_order_acquire);
    if (!record)
        return;
    SaveState& st = Saves();
    if (st.dirty && !SaveData(*record))
        return;
    RefreshLastGood(engine::Settings::GetString(m_sSaveKey, ""));
}

bool LocalGameData::HasUnsavedChanges() {
    return Saves().dirty;
}

std::shared_ptr<LocalGameData> LocalGameData::LoadData() {
    // A load starts a session: nothing of an earlier one is pending.
    SaveState& st = Saves();
    st.dirty = false;
    st.failures = 0;
    st.lastGood.reset();
    if (!st.closeListener)
        st.closeListener = engine::Settings::AddCloseListener([] { OnPauseOrQuit(); });
    std::string text = engine::Settings::GetString(m_sSaveKey, "");
    if (text.empty())
        return Create();
    StoredText stored = ReadStored(text);
    std::shared_ptr<LocalGameData> record;
    if (stored.whole && stored.value.is_object()) {
        record = Create();
        record->ApplyJson(stored.value);
    }
    if (!record || stored.replaced) {
        // What cannot be read stays aside under its own key.
        std::string aside = kUnreadablePrefix + GameTime::NowText();
        for (int i = 2; engine::Settings::HasKey(aside); ++i)
            aside = kUnreadablePrefix + GameTime::NowText() + "-" + std::to_string(i);
        engine::Settings::SetString(aside, text);
        if (record) {
            engine::log::Error(
                "The stored player record holds bytes that are not UTF-8; they are replaced, "
                "the text as it was is kept aside as {}",
                aside);
        } else {
            std::string lastGood = engine::Settings::GetString(kLastGoodKey, "");
            const char* base = "the last good copy";
            try {
                record = FromJsonText(lastGood);
            } catch (const std::invalid_argument&) {
                record = Create();
                base = "a new record";
            }
            size_t salvaged = stored.value.is_object() ? stored.value.size() : 0;
            if (salvaged > 0)
                record->ApplyJson(stored.value);
            engine::log::Error(
                "The stored player record is not valid JSON; kept aside as {}; {} members read "
                "from it over {}",
                aside, salvaged, base);
        }
    }
    record->CheckData();
    if (engine::Settings::SetString(kLastGoodKey, record->ToJsonText()))
        st.lastGood = GameTime::Now();
    return record;
}

// ---- repair at load ----

void LocalGameData::ClampStoredFields() {
    Repairs fix;
    if (_CurLocalization < 0 || _CurLocalization > 3) {
        int32_t language = GameDataHooks::IsHwApp() ? 0 : 1;
        engine::log::Warn("Player record: _CurLocalization {} is no language; set to {}",
                          _CurLocalization, language);
        _CurLocalization = language;
    }
    fix.Range("m_iEnergyValue", m_iEnergyValue, 0, kMaxEnergy);
    fix.AtLeast("m_iGoldValue", m_iGoldValue, 0);
    fix.AtLeast("m_iTreasureOpenCount", m_iTreasureOpenCount, 0);
    // A countdown below 0 opens the chest in the chest step of CheckData.
    fix.Range("m_iTreasureDeltaTime", m_iTreasureDeltaTime, std::numeric_limits<int32_t>::min(),
              kTreasureSeconds);
    fix.Range("m_iUserLevel", m_iUserLevel, 1, kMaxUserLevel);
    fix.AtLeast("m_iStarCount", m_iStarCount, 0);
    fix.AtLeast("m_iNeedStarCount", m_iNeedStarCount, 1);
    fix.AtLeast("m_iLotteryCount", m_iLotteryCount, 0);
    fix.Range("m_iFreeBuyEnergyCount", m_iFreeBuyEnergyCount, 0, kMaxFreeBuysPerDay);
    fix.Range("m_iFreeBuyShakePropCount", m_iFreeBuyShakePropCount, 0, kMaxFreeBuysPerDay);
    fix.Range("m_iFreeBuyMagnifyingPropCount", m_iFreeBuyMagnifyingPropCount, 0,
              kMaxFreeBuysPerDay);
    fix.Range("m_iFreeBuyTimeFreezePropCount", m_iFreeBuyTimeFreezePropCount, 0,
              kMaxFreeBuysPerDay);
    fix.Range("m_iGameLevel", m_iGameLevel, 1, kLastGameLevel + 1);
    fix.AtLeast("m_iShakePropCount", m_iShakePropCount, 0);
    fix.AtLeast("m_iMagnifyingPropCount", m_iMagnifyingPropCount, 0);
    fix.AtLeast("m_iTimeFreezePropCount", m_iTimeFreezePropCount, 0);

    size_t tasksBefore = m_oTaskDatas.size();
    std::erase_if(m_oTaskDatas, [](const TaskData& t) {
        return !IsTaskKind(t.m_eTaskType) || !IsRewardKind(t.m_eAwardType);
    });
    if (m_oTaskDatas.size() > kMaxStoredTasks)
        m_oTaskDatas.resize(kMaxStoredTasks);
    fix.Dropped("tasks of unknown kinds or beyond the list's size",
                tasksBefore - m_oTaskDatas.size());
    for (TaskData& t : m_oTaskDatas) {
        fix.AtLeast("m_iCount", t.m_iCount, 1);
        fix.AtLeast("m_iAwardCount", t.m_iAwardCount, 0);
        fix.Range("m_iCompleteCount", t.m_iCompleteCount, 0, t.m_iCount);
    }

    // One entry per user level in range (101 is the finished ladder's); the index follows.
    size_t awardsBefore = m_lLevelAwardDatas.size();
    std::deque<LevelAwardStatData> awards;
    std::map<int32_t, bool> seen;
    for (const LevelAwardStatData& a : m_lLevelAwardDatas)
        if (a.m_iLevel >= 1 && a.m_iLevel <= kMaxUserLevel + 1 && a.m_eStat >= NOT_RECEIVE_STAT &&
            a.m_eStat <= RECEIVED_STAT && seen.try_emplace(a.m_iLevel, true).second)
            awards.push_back(a);
    if (awards.size() != awardsBefore) {
        fix.Dropped("reward entries out of range or repeated", awardsBefore - awards.size());
        m_lLevelAwardDatas = std::move(awards);
        _LevelAwardDatas.clear();
        for (LevelAwardStatData& a : m_lLevelAwardDatas) _LevelAwardDatas[a.m_iLevel] = &a;
        m_iIndexedAwards = m_lLevelAwardDatas.size();
    }
    if (fix.count() > 0)
        engine::log::Warn("Player record: {} stored values repaired", fix.count());
}

void LocalGameData::CheckData() {
    ClampStoredFields();
    const GameTime::WallTime now = GameTime::Now();
    const engine::LocalDateTime today = GameTime::DeviceClock().ToLocal(now);
    const std::string nowText = GameTime::Format(today);

    // Chest countdown. A stored time after now (clock set back) counts no negative time.
    GameTime::WallTime opened = StoredTimeOrNow(m_sTreasureOpenTime, "m_sTreasureOpenTime", now);
    int64_t delta = m_iTreasureDeltaTime;
    if (GameTime::SameDay(GameTime::DeviceClock().ToLocal(opened), today)) {
        auto elapsed = static_cast<int64_t>(GameTime::SecondsBetween(opened, now));
        delta -= std::max<int64_t>(0, elapsed);
    } else {
        m_iTreasureOpenCount = 0;
        delta = kTreasureSeconds - GameTime::SecondsSinceMidnight(today);
    }
    if (delta < 0) {
        m_bTreasureCanOpen = true;
        delta = 0;
    }
    // Never longer than one cooldown, whatever the stored value or the clock did.
    m_iTreasureDeltaTime = static_cast<int32_t>(std::min<int64_t>(delta, kTreasureSeconds));
    m_sTreasureOpenTime = nowText;

    if (!IsToday(m_sLastLotteryTime, "m_sLastLotteryTime", today)) {
        m_iLotteryCount = 0;
        m_sLastLotteryTime = nowText;
    }
    if (!IsToday(m_sFreeBuyEnergyTime, "m_sFreeBuyEnergyTime", today)) {
        m_iFreeBuyEnergyCount = 0;
        m_sFreeBuyEnergyTime = nowText;
    }
    if (!IsToday(m_sFreeBuyShakePropTime, "m_sFreeBuyShakePropTime", today)) {
        m_iFreeBuyShakePropCount = 1;
        m_sFreeBuyShakePropTime = nowText;
    }
    if (!IsToday(m_sFreeBuyMagnifyingPropTime, "m_sFreeBuyMagnifyingPropTime", today)) {
        m_iFreeBuyMagnifyingPropCount = 1;
        m_sFreeBuyMagnifyingPropTime = nowText;
    }
    if (!IsToday(m_sFreeBuyTimeFreezePropTime, "m_sFreeBuyTimeFreezePropTime", today)) {
        m_iFreeBuyTimeFreezePropCount = 1;
        m_sFreeBuyTimeFreezePropTime = nowText;
    }
    if (!IsToday(m_sTaskDataUpdateTime, "m_sTaskDataUpdateTime", today))
        ResetTask();
    CheckAwardData();
    SaveData(*this);
}

void LocalGameData::CheckAwardData() {
    for (int32_t level = 1; level <= m_iUserLevel; ++level)
        AddLevelAwardData({level, CAN_RECEIVE_STAT}, false, false);
}

void LocalGameData::ResetTask() {
    m_oTaskDatas = DefaultTasks();
    m_sTaskDataUpdateTime = GameTime::NowText();
}

}  // namespace game

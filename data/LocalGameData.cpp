/*
 * Builds the player's record, turns it into JSON text and back, keeps it in the settings and
 * repairs it at load. Reflect is the one field list: RecordWriter walks it to write and
 * RecordReader to read. Instance loads the record on first use; LoadData salvages what it can from
 * a damaged text, sets that text aside, and runs CheckData, which clamps fields, starts daily
 * counters again and saves. SaveData also refreshes a last good copy at intervals, which LoadData
 * falls back on. The saving state is shared through one static SaveState.
 */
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
#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"

#include "config/Localization.h"

namespace game {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

std::recursive_mutex LocalGameData::_UpdateDataLock;
const std::string LocalGameData::m_sSaveKey = "GameData";
std::shared_ptr<LocalGameData> LocalGameData::_Instance;
// Points at the object _Instance owns, so that Instance can answer without the lock. The two are
// changed together under _instanceLock; changing one alone would make Instance and InstancePtr
// disagree.
std::atomic<LocalGameData*> LocalGameData::_InstanceFast{nullptr};
std::mutex LocalGameData::_instanceLock;

namespace {

const std::string kLastGoodKey = "GameData_LastGood";
// The time of the load is appended, as in "GameData_Unreadable_2024-03-01 08:30:00", so that a
// later damaged text does not overwrite an earlier one.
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
    // When the last good copy was last written in this session. Empty means not yet, which makes
    // the next successful save write one.
    std::optional<GameTime::WallTime> lastGood;
    // Zero until the close listener is registered; keeps a second LoadData from adding another.
    int closeListener = 0;
};
SaveState& Saves() {
    static SaveState s;
    return s;
}

// A day's fresh tasks. Task 1002, for instance, asks for a count of 3 of LEVEL_TYPE and pays one
// TIME_FREEZE_PROP_TYPE. Progress and the two flags stay at TaskData's defaults, 0 and false.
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
            // Compared at full width before narrowing: 4294967296 cast straight to 32 bits would
            // pass as 0.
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
        // A float counts when it is whole: 5.0 is read as 5, 5.5 is refused. The range is tested
        // before the cast because converting a double that does not fit is undefined behaviour.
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
    // A closed root lies in m_oRoot; otherwise the text broke off and the outermost container
    // still open is returned. Inner containers join their parent when they close, so one cut short
    // is lost with its content: {"a":1,"m":[2,3 yields {"a":1}. Gives null when nothing was read.
    // The value is moved out, so call this once.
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
    // The key waits in its level until the value is complete, which for a nested object or list is
    // at its end. The parser reports keys inside an object alone, so the stack is not empty here.
    bool key(std::string& k) {
        m_lStack.back().key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Returning false makes sax_parse return false, which ReadStored records as a text that is not
    // whole; what was gathered so far stays available to Result.
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    struct Level {
        json value;
        std::optional<std::string> key;
    };
    // Puts a completed value where it belongs: as the root when nothing is open, at the end of an
    // open list, or under the waiting key of an open object. A key that occurs twice keeps its
    // later value.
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
        // The level is popped before Add runs, so that Add sees the parent as the top of the
        // stack.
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
        // The second reading happens when the first failed and the replacement changed something;
        // broken JSON in valid UTF-8 is read once. `whole` then describes the second reading, so a
        // text whose sole fault was its bytes ends up both whole and replaced, and LoadData uses
        // it but keeps the original aside.
        std::string clean = engine::ReplaceInvalidUtf8(text);
        if (clean != text) {
            read(clean, out);
            out.replaced = true;
        }
    }
    return out;
}

// ---- the stored form of the record's field list ----

// The stored form holds flags, integers, texts, lists and records; a field of another kind
// is a programming error.
class StoredFormVisitor : public engine::FieldVisitor {
public:
    using engine::FieldVisitor::Visit;
    void Visit(const char* name, int64_t&) override { NotStored(name); }
    void Visit(const char* name, float&) override { NotStored(name); }
    void Visit(const char* name, double&) override { NotStored(name); }
    void Visit(const char* name, engine::Vec2&) override { NotStored(name); }
    void Visit(const char* name, engine::Vec3&) override { NotStored(name); }
    void Visit(const char* name, engine::Vec4&) override { NotStored(name); }
    void Visit(const char* name, engine::Quat&) override { NotStored(name); }
    void Visit(const char* name, engine::Color&) override { NotStored(name); }
    void Visit(const char* name, engine::Rect&) override { NotStored(name); }
    void VisitRef(const char* name, engine::RefField) override { NotStored(name); }
    void VisitAsset(const char* name, engine::AssetField) override { NotStored(name); }

private:
    static void NotStored(const char* name) {
        engine::log::Error("Player record: field {} is of a kind the stored form does not hold",
                           name ? name : "[]");
    }
};

// Writes the visited fields as one ordered JSON object, in the order they are visited.
class RecordWriter final : public StoredFormVisitor {
public:
    using StoredFormVisitor::Visit;
    RecordWriter() { m_lStack.push_back({ordered_json::object(), nullptr}); }
    // The root object is pushed by the constructor and not closed by a visit, so it stays at the
    // bottom of the stack. Valid once each Begin call has had its End.
    ordered_json& Result() { return m_lStack.front().value; }

    void Visit(const char* name, bool& v) override { Put(name, v); }
    void Visit(const char* name, int& v) override { Put(name, v); }
    void Visit(const char* name, std::string& v) override { Put(name, v); }
    size_t BeginArray(const char* name, size_t count) override {
        m_lStack.push_back({ordered_json::array(), name});
        return count;
    }
    void EndArray() override { Close(); }
    bool BeginObject(const char* name) override {
        m_lStack.push_back({ordered_json::object(), name});
        return true;
    }
    void EndObject() override { Close(); }

private:
    struct Level {
        ordered_json value;
        const char* name;
    };
    // Takes plain values and, from Close, finished containers. Inside a list the name is ignored,
    // which is why VisitList can pass null for its elements.
    template <class T>
    void Put(const char* name, const T& v) {
        ordered_json& top = m_lStack.back().value;
        if (top.is_array())
            top.push_back(v);
        else
            top[name] = v;
    }
    void Close() {
        Level done = std::move(m_lStack.back());
        m_lStack.pop_back();
        Put(done.name, std::move(done.value));
    }

    std::vector<Level> m_lStack;
};

// Reads the visited fields from a stored object member by member: a member that is absent or
// null keeps the field's value, and one of the wrong kind keeps it with a warning. A list that
// is present replaces the field's list with its object elements (others are skipped).
class RecordReader final : public StoredFormVisitor {
public:
    using StoredFormVisitor::Visit;
    // Keeps pointers into `root` and copies nothing, so the JSON value must outlive the reader and
    // stay unchanged while it is read.
    explicit RecordReader(const json& root) { m_lStack.push_back({&root, 0, false}); }

    void Visit(const char* name, bool& v) override {
        if (const json* o = Object(name))
            ReadBool(*o, name, v);
    }
    void Visit(const char* name, int& v) override {
        if (const json* o = Object(name))
            ReadInt(*o, name, v);
    }
    void Visit(const char* name, std::string& v) override {
        if (const json* o = Object(name))
            ReadString(*o, name, v);
    }
    size_t BeginArray(const char* name, size_t count) override {
        // The count returned is how many entries the caller should visit. For a stored list it is
        // the number of objects: [{}, 5, {}] gives 2. For a missing or wrong list it is the
        // field's own count, and the null node pushed makes BeginObject refuse each entry, so the
        // defaults survive.
        const json* list = Member(name);
        if (list && !list->is_array()) {
            engine::log::Warn("Player record: {} is not a list; keeping the default entries", name);
            list = nullptr;
        }
        m_lStack.push_back({list, 0, true});
        if (!list)
            return count;
        size_t objects = 0;
        for (const json& e : *list) objects += e.is_object() ? 1 : 0;
        return objects;
    }
    void EndArray() override { m_lStack.pop_back(); }
    // Looks at the top of the stack, so it answers for a list just between BeginArray and the
    // first BeginObject, where VisitList asks.
    bool ArrayReplaces() const override { return m_lStack.back().node != nullptr; }
    // On false nothing was pushed, and EndObject must not be called. Inside a list it moves on to
    // the next object and skips other elements, the same choice BeginArray counted by, so as many
    // calls succeed as were counted.
    bool BeginObject(const char* name) override {
        const json* o = nullptr;
        Level& top = m_lStack.back();
        if (top.isArray) {
            // The next object element of the list.
            if (top.node)
                while (top.next < top.node->size() && !o) {
                    const json& e = (*top.node)[top.next++];
                    if (e.is_object())
                        o = &e;
                }
        } else if (const json* m = Member(name); m && m->is_object()) {
            o = m;
        }
        if (!o)
            return false;
        m_lStack.push_back({o, 0, false});
        return true;
    }
    void EndObject() override { m_lStack.pop_back(); }

private:
    struct Level {
        const json* node;  // the object or list being read; null for one the source lacks
        size_t next;       // a list's next element
        bool isArray;
    };
    // The object whose member `name` is read, or null when fields are read inside a list.
    const json* Object(const char* name) const {
        const Level& top = m_lStack.back();
        return (!name || top.isArray || !top.node) ? nullptr : top.node;
    }
    const json* Member(const char* name) const {
        const json* o = Object(name);
        if (!o)
            return nullptr;
        auto it = o->find(name);
        return (it == o->end() || it->is_null()) ? nullptr : &*it;
    }

    std::vector<Level> m_lStack;
};

// An enum field as the stored integer; visited through a copy, so that writing it never
// stores into the record.
template <class E>
void VisitEnum(engine::FieldVisitor& v, const char* name, E& e) {
    int value = static_cast<int>(e);
    v.Visit(name, value);
    // No check against the enum happens here, so an unknown number is stored as it is; at load,
    // ClampStoredFields drops the tasks and reward entries that hold one.
    if (value != static_cast<int>(e))
        e = static_cast<E>(value);
}

void VisitTask(engine::FieldVisitor& v, TaskData& t) {
    VisitEnum(v, "m_eTaskType", t.m_eTaskType);
    VisitEnum(v, "m_eAwardType", t.m_eAwardType);
    v.Visit("m_iCount", t.m_iCount);
    v.Visit("m_iAwardCount", t.m_iAwardCount);
    v.Visit("m_iCompleteCount", t.m_iCompleteCount);
    v.Visit("m_iID", t.m_iID);
    v.Visit("m_bReceived", t.m_bReceived);
    v.Visit("m_bCompleted", t.m_bCompleted);
}

void VisitLevelAward(engine::FieldVisitor& v, LevelAwardStatData& a) {
    v.Visit("m_iLevel", a.m_iLevel);
    VisitEnum(v, "m_eStat", a.m_eStat);
}

// A list of records. Returns true when the source's list replaced it: its elements are then
// read over `fresh`, not over the entries the list held.
template <class List, class Fields>
bool VisitList(engine::FieldVisitor& v, const char* name, List& list,
               const typename List::value_type& fresh, Fields fields) {
    const size_t n = v.BeginArray(name, list.size());
    const bool replaces = v.ArrayReplaces();
    // Starting each entry from `fresh` gives a stored object that lacks a member the default for
    // it, not a leftover of the entry that stood at the same index before.
    if (replaces)
        list.assign(n, fresh);
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        if (v.BeginObject(nullptr)) {
            fields(v, list[i]);
            v.EndObject();
        }
    }
    v.EndArray();
    return replaces;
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
        // Counts as one repair, however many entries went.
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
// Relies on the order of ItemType: the kinds run from GOLD_TYPE up to OVER, which marks the end
// and is no reward.
bool IsRewardKind(ItemType t) {
    return t >= GOLD_TYPE && t < OVER;
}

}  // namespace

// The date fields start at now, so a day check later the same day leaves the counters alone.
// CheckAwardData and ResetTask come last and fill the two lists, the first from m_iUserLevel.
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
    // One entry for each of the eight prizes above, ascending to 100; the steps are 3, 10, 20, 5,
    // 10, 30, 12 and 10.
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

// Takes the first eight bytes of the id, lowest byte first and padded with zeros, as a signed
// 64-bit number, and keeps its remainder by 99999999: "AB" is 0x4241 and gives "16961". Ids that
// share eight bytes share a number, and a high bit in the eighth byte can make it negative. Large
// values are rounded by the conversion to double, so integer arithmetic would give other numbers.
std::string LocalGameData::DeriveUserId(std::string_view deviceId) {
    if (deviceId.empty())
        return "666666";
    unsigned char bytes[8] = {};
    std::memcpy(bytes, deviceId.data(), std::min<size_t>(8, deviceId.size()));
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | bytes[i];
    auto v = static_cast<int64_t>(u);
    double r = std::fmod(static_cast<double>(v), 99999999.0);
    // The remainder of a negative multiple is negative zero, which would be printed as "-0".
    if (r == 0)
        return "0";
    return fmt::format("{:.0f}", r);
}

// ---- the one record ----

LocalGameData& LocalGameData::Instance() {
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the record it points to fully built.
    if (auto* p = _InstanceFast.load(std::memory_order_acquire))
        return *p;
    std::lock_guard lock(_instanceLock);
    // Tested again, as another thread may have loaded the record while this one waited. The lock
    // is held through LoadData and is not recursive, so nothing run by the load may call Instance.
    if (!_Instance) {
        _Instance = LoadData();
        _InstanceFast.store(_Instance.get(), std::memory_order_release);
        // The text lookup reads the language through Instance at every call.
        BindCurrentLanguage([] { return Instance()._CurLocalization; },
                            [](int value) { Instance()._CurLocalization = value; });
    }
    return *_Instance;
}

std::shared_ptr<LocalGameData> LocalGameData::InstancePtr() {
    // Loads the record if need be, and must come before the lock, since Instance may take the same
    // mutex.
    Instance();
    std::lock_guard lock(_instanceLock);
    return _Instance;
}

// The former record is destroyed unless someone else holds a shared_ptr to it, and references got
// from Instance then dangle. Passing null makes the next Instance call load from the settings
// again.
void LocalGameData::SetInstance(std::shared_ptr<LocalGameData> record) {
    std::lock_guard lock(_instanceLock);
    _Instance = std::move(record);
    _InstanceFast.store(_Instance.get(), std::memory_order_release);
}

// ---- text form ----

void LocalGameData::Reflect(engine::FieldVisitor& v) {
    // The names are the member names in the stored text and their order is the order written.
    // After a rename, older texts no longer supply that field, and it keeps the value it had
    // before reading.
    v.Visit("_CurLocalization", _CurLocalization);
    v.Visit("m_bPrivacyPolicyIsAgree", m_bPrivacyPolicyIsAgree);
    v.Visit("m_sNickName", m_sNickName);
    v.Visit("m_sUserID", m_sUserID);
    v.Visit("m_iEnergyValue", m_iEnergyValue);
    v.Visit("m_sLastEnergyUpdateTime", m_sLastEnergyUpdateTime);
    v.Visit("m_iGoldValue", m_iGoldValue);
    v.Visit("m_sTreasureOpenTime", m_sTreasureOpenTime);
    v.Visit("m_iTreasureOpenCount", m_iTreasureOpenCount);
    v.Visit("m_iTreasureDeltaTime", m_iTreasureDeltaTime);
    v.Visit("m_bTreasureCanOpen", m_bTreasureCanOpen);
    v.Visit("m_iUserLevel", m_iUserLevel);
    v.Visit("m_iStarCount", m_iStarCount);
    v.Visit("m_iNeedStarCount", m_iNeedStarCount);
    v.Visit("m_iLotteryCount", m_iLotteryCount);
    v.Visit("m_sLastLotteryTime", m_sLastLotteryTime);
    v.Visit("m_iFreeBuyEnergyCount", m_iFreeBuyEnergyCount);
    v.Visit("m_sFreeBuyEnergyTime", m_sFreeBuyEnergyTime);
    v.Visit("m_iFreeBuyShakePropCount", m_iFreeBuyShakePropCount);
    v.Visit("m_sFreeBuyShakePropTime", m_sFreeBuyShakePropTime);
    v.Visit("m_iFreeBuyMagnifyingPropCount", m_iFreeBuyMagnifyingPropCount);
    v.Visit("m_sFreeBuyMagnifyingPropTime", m_sFreeBuyMagnifyingPropTime);
    v.Visit("m_iFreeBuyTimeFreezePropCount", m_iFreeBuyTimeFreezePropCount);
    v.Visit("m_sFreeBuyTimeFreezePropTime", m_sFreeBuyTimeFreezePropTime);
    v.Visit("m_iGameLevel", m_iGameLevel);
    v.Visit("m_iShakePropCount", m_iShakePropCount);
    v.Visit("m_iMagnifyingPropCount", m_iMagnifyingPropCount);
    v.Visit("m_iTimeFreezePropCount", m_iTimeFreezePropCount);
    VisitList(v, "m_oTaskDatas", m_oTaskDatas, TaskData{}, VisitTask);
    v.Visit("m_sTaskDataUpdateTime", m_sTaskDataUpdateTime);
    v.Visit("m_bBgMusicSwitch", m_bBgMusicSwitch);
    v.Visit("m_bActionMusicSwitch", m_bActionMusicSwitch);
    v.Visit("m_bIsFinish", m_bIsFinish);
    // Level 0 marks an entry whose stored object has no level. ClampStoredFields then drops it as
    // out of range, where the struct's default of 1 would pass as a real level.
    LevelAwardStatData unread{};
    unread.m_iLevel = 0;
    // Replacing the list destroyed the entries the index pointed to, so it is built anew. Without
    // a stored list the entries stay in place and the index still holds.
    if (VisitList(v, "m_lLevelAwardDatas", m_lLevelAwardDatas, unread, VisitLevelAward)) {
        // The index maps each level to its first entry, as AddLevelAwardData finds it.
        _LevelAwardDatas.clear();
        for (LevelAwardStatData& a : m_lLevelAwardDatas)
            _LevelAwardDatas.try_emplace(a.m_iLevel, &a);
        m_iIndexedAwards = m_lLevelAwardDatas.size();
    }
}

std::string LocalGameData::ToJsonText() const {
    RecordWriter writer;
    // The writer only reads the fields.
    const_cast<LocalGameData&>(*this).Reflect(writer);
    // A nickname with broken UTF-8 must not make saving fail: such bytes become U+FFFD.
    return writer.Result().dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void LocalGameData::ApplyJson(const json& j) {
    // Reads over the values the record has now, so members missing from `j` keep them. LoadData
    // uses this to lay salvaged members over the last good copy. Ranges are not checked here;
    // CheckData does that.
    RecordReader reader(j);
    Reflect(reader);
}

std::shared_ptr<LocalGameData> LocalGameData::FromJsonText(std::string_view text) {
    // A text nested too deep is turned away before parsing and handled like a malformed one. The
    // parser reports faults by a discarded value instead of its own exception, so bad input, an
    // empty text included, ends in the one std::invalid_argument that LoadData catches.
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
        // Compared with ==, so the player is told once in a run of failures, at the third; a
        // successful save sets the count back to 0 and a new run can tell again.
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
    // The time moves on success alone, so a copy that could not be written is not counted and the
    // next save that finds it due tries again.
    if (engine::Settings::SetString(kLastGoodKey, saved))
        Saves().lastGood = GameTime::Now();
}

void LocalGameData::OnPauseOrQuit() {
    // Reads the pointer directly, because Instance would load a record just to close it.
    auto* record = _InstanceFast.load(std::memory_order_acquire);
    if (!record)
        return;
    SaveState& st = Saves();
    // A failed save is tried once more. If it fails again, the last good copy is left alone;
    // otherwise the copy is taken from the stored text, whatever time has passed since the last
    // one.
    if (st.dirty && !SaveData(*record))
        return;
    RefreshLastGood(engine::Settings::GetString(m_sSaveKey, ""));
}

// Tells of a save that failed, not of fields changed since the last call to SaveData.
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
    // With nothing stored, a new record is returned as built: no repair runs and nothing is
    // written.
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
        // A name already taken, by another load within the same second, gets "-2", then "-3" and
        // so on.
        for (int i = 2; engine::Settings::HasKey(aside); ++i)
            aside = kUnreadablePrefix + GameTime::NowText() + "-" + std::to_string(i);
        engine::Settings::SetString(aside, text);
        if (record) {
            engine::log::Error(
                "The stored player record holds bytes that are not UTF-8; they are replaced, "
                "the text as it was is kept aside as {}",
                aside);
        } else {
            // The last good copy is the base, or a new record when there is none or it cannot be
            // parsed. Members salvaged from the damaged text go on top, as they are the more
            // recent: with 300 gold in the copy and 500 read before the damage, the record holds
            // 500.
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
    // Needed on both paths, since stored and salvaged values have not been checked against their
    // ranges. It also saves the repaired record.
    record->CheckData();
    // Written after the repair, even if the save inside CheckData failed, and starts the interval
    // that SaveData measures.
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
    // One past the last level is allowed.
    fix.Range("m_iGameLevel", m_iGameLevel, 1, kLastGameLevel + 1);
    fix.AtLeast("m_iShakePropCount", m_iShakePropCount, 0);
    fix.AtLeast("m_iMagnifyingPropCount", m_iMagnifyingPropCount, 0);
    fix.AtLeast("m_iTimeFreezePropCount", m_iTimeFreezePropCount, 0);

    size_t tasksBefore = m_oTaskDatas.size();
    std::erase_if(m_oTaskDatas, [](const TaskData& t) {
        return !IsTaskKind(t.m_eTaskType) || !IsRewardKind(t.m_eAwardType);
    });
    // Cut after the unknown kinds are gone, so that they do not use up places that usable tasks
    // could fill.
    if (m_oTaskDatas.size() > kMaxStoredTasks)
        m_oTaskDatas.resize(kMaxStoredTasks);
    fix.Dropped("tasks of unknown kinds or beyond the list's size",
                tasksBefore - m_oTaskDatas.size());
    for (TaskData& t : m_oTaskDatas) {
        // m_iCount has to be repaired first, being the upper bound for m_iCompleteCount: a stored
        // 0 with 5 completed becomes 1 with 1 completed.
        fix.AtLeast("m_iCount", t.m_iCount, 1);
        fix.AtLeast("m_iAwardCount", t.m_iAwardCount, 0);
        fix.Range("m_iCompleteCount", t.m_iCompleteCount, 0, t.m_iCount);
    }

    // One entry per user level in range (101 is the finished ladder's); the index follows.
    size_t awardsBefore = m_lLevelAwardDatas.size();
    std::deque<LevelAwardStatData> awards;
    std::map<int32_t, bool> seen;
    // The first usable entry of a level is kept and later ones are dropped, in line with the index
    // built by Reflect.
    for (const LevelAwardStatData& a : m_lLevelAwardDatas)
        if (a.m_iLevel >= 1 && a.m_iLevel <= kMaxUserLevel + 1 && a.m_eStat >= NOT_RECEIVE_STAT &&
            a.m_eStat <= RECEIVED_STAT && seen.try_emplace(a.m_iLevel, true).second)
            awards.push_back(a);
    // When nothing was dropped, the list stays as it is and the index pointers remain valid.
    // Otherwise the new list holds other objects, and the index must be rebuilt to point at them.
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

// Brings a loaded record up to the present moment and saves it. Clamping comes first, because the
// steps below use the stored numbers as they find them.
void LocalGameData::CheckData() {
    ClampStoredFields();
    const GameTime::WallTime now = GameTime::Now();
    const engine::LocalDateTime today = GameTime::DeviceClock().ToLocal(now);
    const std::string nowText = GameTime::Format(today);

    // Chest countdown. A stored time after now (clock set back) counts no negative time.
    GameTime::WallTime opened = StoredTimeOrNow(m_sTreasureOpenTime, "m_sTreasureOpenTime", now);
    // 64 bits wide, as ClampStoredFields lets the countdown be as low as the 32-bit minimum, and
    // subtracting from that would overflow.
    int64_t delta = m_iTreasureDeltaTime;
    // On the same day the time gone by is taken off: 600 seconds left at 10:00 are 300 at 10:05.
    // An unreadable time was taken as now and costs nothing.
    if (GameTime::SameDay(GameTime::DeviceClock().ToLocal(opened), today)) {
        auto elapsed = static_cast<int64_t>(GameTime::SecondsBetween(opened, now));
        delta -= std::max<int64_t>(0, elapsed);
    } else {
        m_iTreasureOpenCount = 0;
        // On another day the countdown is reckoned as if it had begun at midnight: at 00:10 it is
        // 600 seconds short of the full cooldown.
        delta = kTreasureSeconds - GameTime::SecondsSinceMidnight(today);
    }
    if (delta < 0) {
        m_bTreasureCanOpen = true;
        delta = 0;
    }
    // Never longer than one cooldown, whatever the stored value or the clock did.
    m_iTreasureDeltaTime = static_cast<int32_t>(std::min<int64_t>(delta, kTreasureSeconds));
    // Has to move together with the countdown, which holds what is left as of this time; with the
    // old time kept, the next load would take the same seconds off again.
    m_sTreasureOpenTime = nowText;

    // From here on, a date other than today, later ones included, starts its counter again and
    // takes the present time as its stamp. A date of today leaves both alone, so loading twice in
    // one day changes nothing.
    if (!IsToday(m_sLastLotteryTime, "m_sLastLotteryTime", today)) {
        m_iLotteryCount = 0;
        m_sLastLotteryTime = nowText;
    }
    if (!IsToday(m_sFreeBuyEnergyTime, "m_sFreeBuyEnergyTime", today)) {
        m_iFreeBuyEnergyCount = 0;
        m_sFreeBuyEnergyTime = nowText;
    }
    if (!IsToday(m_sFreeBuyShakePropTime, "m_sFreeBuyShakePropTime", today)) {
        // The three prop counters start the day at 1, the lottery and energy counters at 0.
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
    // Runs after the clamping, which bounds m_iUserLevel and with it the number of turns of the
    // loop in CheckAwardData.
    CheckAwardData();
    // The result can be ignored: a failure marks the saving state dirty, and OnPauseOrQuit tries
    // again.
    SaveData(*this);
}

void LocalGameData::CheckAwardData() {
    for (int32_t level = 1; level <= m_iUserLevel; ++level)
        AddLevelAwardData({level, CAN_RECEIVE_STAT}, false, false);
}

// Discards the old list with its progress and received flags. The new stamp makes IsToday hold for
// the rest of the day, so CheckData leaves the tasks alone until the date changes.
void LocalGameData::ResetTask() {
    m_oTaskDatas = DefaultTasks();
    m_sTaskDataUpdateTime = GameTime::NowText();
}

}  // namespace game

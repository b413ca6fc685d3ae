#pragma once

// The five configuration tables shipped under "Automatic/". Each table is an ordered array of
// records (`DataArray`, in the order the table was written) plus an index by record key, built
// on first use. Records are plain values; tables are read-only once made.

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace game {

// A configuration table that is missing or malformed. The game cannot run without its tables,
// so this is a start-up failure; the message names the resource path.
class TableLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LevelScriptableData {
    int Id = 0;
    std::string time;  // "HH:MM:SS"; the level uses minutes * 60 + seconds
    int count = 0;     // object kinds in the level, three objects each
};

struct ModelItemData {
    int Id = 0;
    std::string Name;  // template "Prefabs/Props/" + Name
};

struct TitleScriptableData {
    int Id = 0;
    std::string key;   // localisation key of the shown name
    std::string name;  // internal name, never shown
    int min = 0;       // user levels min..max, both inclusive
    int max = 0;
    std::string icon;  // "Sprites/Badge/{icon}" and "Sprites/LevelIcon/{icon}"
};

struct UserLevelScriptableData {
    int Id = 0;       // user level 1..100
    int type = 0;     // ItemType of the reward (0 gold, 1..3 props)
    int count = 0;    // amount of the reward
    int starNum = 0;  // stars to collect at this level to rise to the next
};

struct LocalizationScriptableData {
    std::string Key;
    std::string zh_cn;
    std::string en_us;
    std::string ja_jp;
    std::string zh_tw;
};

// A table whose records are indexed by an integer `Id`, or by the text `Key`. A later record
// with the same key replaces an earlier one in the index.
template <class Record, class KeyT>
class ScriptableTable {
public:
    using Index = std::conditional_t<std::is_same_v<KeyT, int>, std::unordered_map<int, Record>,
                                     std::map<std::string, Record, std::less<>>>;

    std::vector<Record> DataArray;

    ScriptableTable() = default;
    explicit ScriptableTable(std::vector<Record> records) : DataArray(std::move(records)) {}
    // The index is not carried over; a copy builds its own.
    ScriptableTable(const ScriptableTable& o) : DataArray(o.DataArray) {}
    ScriptableTable(ScriptableTable&& o) noexcept : DataArray(std::move(o.DataArray)) {}
    ScriptableTable& operator=(const ScriptableTable&) = delete;

protected:
    const Index& BuildIndex() const {
        std::call_once(m_oIndexOnce, [this] {
            for (const Record& r : DataArray) m_oIndex.insert_or_assign(KeyOf(r), r);
        });
        return m_oIndex;
    }

private:
    static auto KeyOf(const Record& r) {
        if constexpr (std::is_same_v<KeyT, int>)
            return r.Id;
        else
            return r.Key;
    }
    mutable std::once_flag m_oIndexOnce;
    mutable Index m_oIndex;
};

// Parsing is shared by the tables: each throws TableLoadError naming `path` on malformed text.
class LevelScriptable : public ScriptableTable<LevelScriptableData, int> {
public:
    using ScriptableTable::ScriptableTable;
    static LevelScriptable FromJson(std::string_view text, std::string_view path);
    const Index& IdDatas() const { return BuildIndex(); }
};

class ModelScriptable : public ScriptableTable<ModelItemData, int> {
public:
    using ScriptableTable::ScriptableTable;
    static ModelScriptable FromJson(std::string_view text, std::string_view path);
    const Index& datas() const { return BuildIndex(); }
};

class TitleScriptable : public ScriptableTable<TitleScriptableData, int> {
public:
    using ScriptableTable::ScriptableTable;
    static TitleScriptable FromJson(std::string_view text, std::string_view path);
    const Index& datas() const { return BuildIndex(); }
};

class UserLevelScriptable : public ScriptableTable<UserLevelScriptableData, int> {
public:
    using ScriptableTable::ScriptableTable;
    static UserLevelScriptable FromJson(std::string_view text, std::string_view path);
    const Index& IdDatas() const { return BuildIndex(); }
};

class LocalizationScriptable : public ScriptableTable<LocalizationScriptableData, std::string> {
public:
    using ScriptableTable::ScriptableTable;
    static LocalizationScriptable FromJson(std::string_view text, std::string_view path);
    const Index& KeyDatas() const { return BuildIndex(); }
};

}  // namespace game

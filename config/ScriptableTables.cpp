/*
 * Turns the JSON text of a configuration table into a vector of typed records. Each FromJson
 * passes ParseArray a lambda that names the fields of one record type, and Field copies those that
 * are present. JSON library errors gain the table's path in ParseArray before they leave. The
 * finished vector moves into the table object, whose key index is still unbuilt at that point.
 */
#include "config/ScriptableTables.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;

// Reads `field` of a record when present; a present field of the wrong type is an error.
template <class T>
void Field(const json& j, const char* field, T& out) {
    auto it = j.find(field);
    // Absent and null fields both keep the record's default, so {"Id": 7, "count": null} gives Id
    // 7 and count 0.
    if (it == j.end() || it->is_null())
        return;
    // A failed conversion throws a json::exception, which ParseArray turns into a TableLoadError.
    out = it->get<T>();
}

template <class Record, class ReadFn>
std::vector<Record> ParseArray(std::string_view text, std::string_view path, ReadFn read) {
    std::vector<Record> out;
    try {
        json doc = json::parse(text);
        // find() on a non-object just returns end(), so without this test a top-level array would
        // pass for an empty table.
        if (!doc.is_object())
            throw TableLoadError(
                fmt::format("Configuration table \"{}\" is not a JSON object", path));
        auto arr = doc.find("DataArray");
        // No DataArray, or a null one, means an empty table and not an error.
        if (arr == doc.end() || arr->is_null())
            return out;
        if (!arr->is_array())
            throw TableLoadError(
                fmt::format("Configuration table \"{}\": DataArray is not an array", path));
        out.reserve(arr->size());
        size_t i = 0;
        for (const json& r : *arr) {
            // Without this test a record such as 5 would become an all-default record, because
            // Field would find nothing in it.
            if (!r.is_object())
                throw TableLoadError(
                    fmt::format("Configuration table \"{}\": record {} is not an object", path, i));
            Record rec;
            read(r, rec);
            out.push_back(std::move(rec));
            ++i;
        }
    } catch (const json::exception& e) {
        // The TableLoadErrors thrown above are not json::exceptions, so they pass this handler
        // with their message unchanged.
        throw TableLoadError(
            fmt::format("Configuration table \"{}\" is malformed: {}", path, e.what()));
    }
    return out;
}

}  // namespace

LevelScriptable LevelScriptable::FromJson(std::string_view text, std::string_view path) {
    return LevelScriptable(
        ParseArray<LevelScriptableData>(text, path, [](const json& j, LevelScriptableData& r) {
            Field(j, "Id", r.Id);
            Field(j, "time", r.time);
            Field(j, "count", r.count);
        }));
}

ModelScriptable ModelScriptable::FromJson(std::string_view text, std::string_view path) {
    return ModelScriptable(
        ParseArray<ModelItemData>(text, path, [](const json& j, ModelItemData& r) {
            Field(j, "Id", r.Id);
            Field(j, "Name", r.Name);
        }));
}

TitleScriptable TitleScriptable::FromJson(std::string_view text, std::string_view path) {
    return TitleScriptable(
        ParseArray<TitleScriptableData>(text, path, [](const json& j, TitleScriptableData& r) {
            Field(j, "Id", r.Id);
            Field(j, "key", r.key);
            Field(j, "name", r.name);
            Field(j, "min", r.min);
            Field(j, "max", r.max);
            Field(j, "icon", r.icon);
        }));
}

UserLevelScriptable UserLevelScriptable::FromJson(std::string_view text, std::string_view path) {
    return UserLevelScriptable(ParseArray<UserLevelScriptableData>(
        text, path, [](const json& j, UserLevelScriptableData& r) {
            Field(j, "Id", r.Id);
            Field(j, "type", r.type);
            Field(j, "count", r.count);
            Field(j, "starNum", r.starNum);
        }));
}

LocalizationScriptable LocalizationScriptable::FromJson(std::string_view text,
                                                        std::string_view path) {
    return LocalizationScriptable(ParseArray<LocalizationScriptableData>(
        text, path, [](const json& j, LocalizationScriptableData& r) {
            // Records without a Key share the empty string, and the last of them wins in the
            // index.
            Field(j, "Key", r.Key);
            Field(j, "zh_cn", r.zh_cn);
            Field(j, "en_us", r.en_us);
            Field(j, "ja_jp", r.ja_jp);
            Field(j, "zh_tw", r.zh_tw);
        }));
}

}  // namespace game

/*
 * Reads the translation resource and keeps a single column of it, the one for the current
 * language, as a map from id to text. Init resets the state, picks the language and calls
 * LoadConfig, which parses the JSON and passes each model to AddToTable. Since the other columns
 * are dropped, changing m_Language alone does not alter the lookups; the resource has to be loaded
 * again. Nothing here takes a lock.
 */
#include "config/I18NManager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Resources.h"

namespace Components::I18N {

const char* Core::LanguageName(Language language) {
    switch (language) {
        case Language::ZH_CN:
            return "ZH_CN";
        case Language::ZH_TW:
            return "ZH_TW";
        case Language::EN_US:
            return "EN_US";
        case Language::JA_JP:
            return "JA_JP";
    }
    // Reached only by a number outside the enum; the empty name matches no column in AddToTable.
    return "";
}

I18NResources I18NResources::FromJson(std::string_view text) {
    using nlohmann::json;
    // A list that is missing or null counts as empty. A model without some column gets an empty
    // string there, but a value that is not a string throws and becomes an I18NException below.
    auto readList = [](const json& doc, const char* name, std::vector<I18NModel>& out) {
        auto it = doc.find(name);
        if (it == doc.end() || it->is_null())
            return;
        for (const json& m : *it) {
            I18NModel model;
            model.id = m.value("id", std::string());
            model.ZH_CN = m.value("ZH_CN", std::string());
            model.ZH_TW = m.value("ZH_TW", std::string());
            model.EN_US = m.value("EN_US", std::string());
            model.JA_JP = m.value("JA_JP", std::string());
            out.push_back(std::move(model));
        }
    };
    try {
        json doc = json::parse(text);
        I18NResources res;
        readList(doc, "sprites", res.sprites);
        readList(doc, "texts", res.texts);
        return res;
    } catch (const json::exception& e) {
        throw I18NException(fmt::format("I18N resource is malformed: {}", e.what()));
    }
}

I18NManager& I18NManager::GetInstance() {
    static I18NManager instance;
    return instance;
}

void I18NManager::Init(std::string_view assetPath, std::string_view curLanguageStr,
                       std::span<const Core::Language> languages) {
    m_LanguageList.clear();
    m_I18NTable.clear();
    // Must come before LoadConfig, which chooses the column from m_Language.
    m_Language = GetCurLanguage(curLanguageStr);
    SetLanguageList(languages);
    LoadConfig(assetPath);
}

void I18NManager::LoadConfig(std::string_view path) {
    // Cleared before loading, so a missing, empty or malformed resource leaves an empty table and
    // not the texts of the previous language.
    m_I18NTable.clear();
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset || asset->text.empty())
        return;
    I18NResources res = I18NResources::FromJson(asset->text);
    const char* n = Core::LanguageName(m_Language);
    // Sprites and texts share one table, so an id may occur only once across both lists. A repeat
    // throws and leaves the entries added before it in place.
    for (const I18NModel& m : res.sprites) AddToTable(m, n);
    for (const I18NModel& m : res.texts) AddToTable(m, n);
}

void I18NManager::SetLanguageList(std::span<const Core::Language> languages) {
    // Appends to the list; Init clears it beforehand so that refills do not pile up names.
    for (Core::Language l : languages) m_LanguageList.emplace_back(Core::LanguageName(l));
}

Core::Language I18NManager::GetCurLanguage(std::string_view languageStr) {
    if (languageStr == LANGUAGE_EN)
        return Core::Language::EN_US;
    if (languageStr == LANGUAGE_ZH_CN)
        return Core::Language::ZH_CN;
    if (languageStr == LANGUAGE_TW)
        return Core::Language::ZH_TW;
    if (languageStr == LANGUAGE_JP)
        return Core::Language::JA_JP;
    return Core::Language::ZH_CN;
}

void I18NManager::AddToTable(const I18NModel& model, std::string_view key) {
    if (m_I18NTable.contains(model.id))
        throw I18NException(fmt::format("key:{}已经存在，请检查配置表中的键值重复项！", model.id));
    const std::string* value = nullptr;
    if (key == "EN_US")
        value = &model.EN_US;
    else if (key == "ZH_CN")
        value = &model.ZH_CN;
    else if (key == "ZH_TW")
        value = &model.ZH_TW;
    else if (key == "JA_JP")
        value = &model.JA_JP;
    if (!value)
        return;
    m_I18NTable.emplace(model.id, *value);
}

// An id whose text is empty returns "", while an unknown id throws, so callers can tell the two
// apart.
std::string I18NManager::GetI18NData(std::string_view key) const {
    auto it = m_I18NTable.find(key);
    if (it == m_I18NTable.end())
        throw I18NException(fmt::format("获取数据失败,key:{}不存在！", key));
    return it->second;
}

}  // namespace Components::I18N

#pragma once

// The framework's translation service: one table of id -> text in the chosen language, read
// from a JSON text resource holding "sprites" and "texts" arrays of models. It is filled only
// by Init or LoadConfig; lookups of an id it does not hold raise I18NException. Main thread.

#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Components::I18N {

namespace Core {
// Its own order; never converted to or from the game's Localization numbers.
enum class Language : int { ZH_CN = 0, ZH_TW = 1, EN_US = 2, JA_JP = 3 };
const char* LanguageName(Language language);
}  // namespace Core

class I18NException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct I18NModel {
    std::string id;
    std::string ZH_CN;
    std::string ZH_TW;
    std::string EN_US;
    std::string JA_JP;
};

struct I18NResources {
    std::vector<I18NModel> sprites;
    std::vector<I18NModel> texts;

    // Throws I18NException on text that is not the JSON form of the resources.
    static I18NResources FromJson(std::string_view text);
};

class I18NManager {
public:
    static constexpr const char* LANGUAGE_ZH_CN = "zh-cn";
    static constexpr const char* LANGUAGE_TW = "tw";
    static constexpr const char* LANGUAGE_EN = "en";
    static constexpr const char* LANGUAGE_JP = "jp";

    static I18NManager& GetInstance();

    void Init(std::string_view assetPath, std::string_view curLanguageStr,
              std::span<const Core::Language> languages = {});
    void LoadConfig(std::string_view path);
    void SetLanguageList(std::span<const Core::Language> languages);
    // Exact codes: "en", "zh-cn", "tw", "jp"; anything else is ZH_CN.
    static Core::Language GetCurLanguage(std::string_view languageStr);
    // `key` names the column to take ("EN_US", ...); another name adds nothing.
    void AddToTable(const I18NModel& model, std::string_view key);
    std::string GetI18NData(std::string_view key) const;

    Core::Language m_Language = Core::Language::ZH_CN;
    std::vector<std::string> m_LanguageList;
    std::map<std::string, std::string, std::less<>> m_I18NTable;

private:
    I18NManager() = default;
};

}  // namespace Components::I18N

/*
 * Brings the configuration up and checks that the table contents fit what the levels, titles and
 * rewards rely on. StartConfiguration loads the tables first, because the check reads all five of
 * them, then logs the problems found and fills the framework translation service. Problems in the
 * contents are only logged, while a table that cannot be loaded ends the start-up with an
 * exception. ParseClock serves both the check and LevelTimeSeconds, so the two agree on which time
 * texts are valid.
 */
#include "config/ConfigStartup.h"

#include <fmt/format.h>

#include <array>
#include <regex>
#include <set>

#include "config/I18NManager.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "engine/log/Log.h"

namespace game {

namespace {
using Components::I18N::I18NManager;
using Components::I18N::Core::Language;

// Same order as the game's Localization numbers 0 to 3, which differs from the numbering of
// Core::Language.
constexpr std::array<Language, 4> kGameLanguages = {Language::EN_US, Language::ZH_CN,
                                                    Language::JA_JP, Language::ZH_TW};

// The set drops repeats and sorts, so two texts compare equal when they use the same markers in
// any order and number: "{1} {0} {1}" gives {0}, {1}.
std::vector<std::string> Markers(const std::string& s) {
    static const std::regex re(R"(\{\d+\})");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return {found.begin(), found.end()};
}
}  // namespace

namespace {
// "H:MM:SS" as a time of day; false when the text is not one.
bool ParseClock(const std::string& text, int& h, int& min, int& s) {
    // At most two digits per group, so the stoi calls below cannot overflow.
    static const std::regex re(R"((\d{1,2}):(\d{1,2}):(\d{1,2}))");
    std::smatch m;
    if (!std::regex_match(text, m, re))
        return false;
    h = std::stoi(m[1]);
    min = std::stoi(m[2]);
    s = std::stoi(m[3]);
    // The outputs are already written when the range test fails: "25:00:00" returns false but
    // leaves h at 25, so callers must look at the result first.
    return h <= 23 && min <= 59 && s <= 59;
}
}  // namespace

int LevelTimeSeconds(const std::string& text) {
    int h = 0, min = 0, s = 0;
    // "1:02:30" gives 2 * 60 + 30 = 150, and "0:00:00" gives 0 rather than -1.
    return ParseClock(text, h, min, s) ? min * 60 + s : -1;
}

void InitFrameworkTranslations() {
    I18NManager::GetInstance().Init(kFrameworkTextsPath, FrameworkLanguageCode(CurrentLanguage()),
                                    kGameLanguages);
}

void StartConfiguration() {
    ScriptableLoad::LoadAll();
    for (const std::string& problem : CheckConfigTables())
        engine::log::Error("Configuration: {}", problem);
    InitFrameworkTranslations();
    // Keeps a second call from adding the handler again, which would refill the service twice per
    // language change. The flag is reached only if the first fill did not throw.
    static bool s_bFollowing = false;
    if (!s_bFollowing) {
        s_bFollowing = true;
        AddLanguageChangedHandler([] { InitFrameworkTranslations(); });
    }
}

std::vector<std::string> CheckConfigTables() {
    std::vector<std::string> out;
    auto problem = [&out](std::string s) { out.push_back(std::move(s)); };

    const auto& models = ScriptableLoad::ModelItems().DataArray;
    // At level 100 this is 99 / 10 * 6 + 20 = 74 models.
    if (models.size() < static_cast<size_t>(KindsAvailableAtLevel(100)))
        problem(fmt::format("model table has {} records, levels need {}", models.size(),
                            KindsAvailableAtLevel(100)));
    std::set<int> modelIds;
    std::set<std::string> modelNames;
    for (const ModelItemData& m : models) {
        if (!modelIds.insert(m.Id).second)
            problem(fmt::format("model id {} repeats", m.Id));
        if (m.Id == -1)
            problem("model id -1 is reserved for \"first object's kind\"");
        if (m.Name.empty())
            problem(fmt::format("model {} has no template name", m.Id));
        else if (!modelNames.insert(m.Name).second)
            problem(fmt::format("model name {} repeats", m.Name));
    }

    const auto& levels = ScriptableLoad::GameLevelData();
    // The count alone does not prove that ids 1 to 100 exist, so the loop below also looks up each
    // level.
    if (levels.DataArray.size() != 100)
        problem(fmt::format("level table has {} records, not 100", levels.DataArray.size()));
    for (int lv = 1; lv <= 100; ++lv) {
        auto it = levels.IdDatas().find(lv);
        if (it == levels.IdDatas().end()) {
            problem(fmt::format("level {} has no record", lv));
            continue;
        }
        const LevelScriptableData& r = it->second;
        if (r.count < 1 || r.count > KindsAvailableAtLevel(lv))
            problem(fmt::format("level {}: count {} outside 1..{}", lv, r.count,
                                KindsAvailableAtLevel(lv)));
        int h = 0, min = 0, s = 0;
        // Only minutes and seconds count, so "1:00:00" parses but amounts to 0 seconds and is
        // reported here, while "1:05:00" is worth 300 and gets the message about hours.
        if (!ParseClock(r.time, h, min, s) || min * 60 + s <= 0)
            problem(fmt::format("level {}: time \"{}\" is not a usable time", lv, r.time));
        else if (h != 0)
            problem(
                fmt::format("level {}: time \"{}\" has hours, which are not counted", lv, r.time));
    }

    const auto& titles = ScriptableLoad::TitleDataLists();
    const auto& texts = ScriptableLoad::LocalizationDataMap();
    // Finds gaps between the title ranges. Overlaps are not reported, since the lookup simply
    // takes the first match.
    for (int ul = 1; ul <= 100; ++ul)
        if (!ScriptableLoad::GetTitleData(ul))
            problem(fmt::format("user level {} has no title", ul));
    for (const TitleScriptableData& t : titles) {
        if (t.min > t.max)
            problem(fmt::format("title {}: min {} above max {}", t.Id, t.min, t.max));
        if (t.icon.empty())
            problem(fmt::format("title {} has no icon", t.Id));
        if (!texts.contains(t.key))
            problem(fmt::format("title {}: key \"{}\" has no text", t.Id, t.key));
    }

    const auto& users = ScriptableLoad::UserLevelData();
    if (users.DataArray.size() != 100)
        problem(fmt::format("user-level table has {} records, not 100", users.DataArray.size()));
    for (size_t i = 0; i < users.DataArray.size(); ++i) {
        const UserLevelScriptableData& u = users.DataArray[i];
        // Records must stand in level order without gaps: index 0 holds id 1, index 99 holds id
        // 100.
        if (u.Id != static_cast<int>(i) + 1)
            problem(fmt::format("user-level record {} has id {}, not {}", i, u.Id, i + 1));
        if (u.type < 0 || u.type > 3)
            problem(
                fmt::format("user level {}: reward kind {} is not gold or a prop", u.Id, u.type));
        if (u.count <= 0)
            problem(fmt::format("user level {}: reward amount {}", u.Id, u.count));
        if (u.starNum <= 0)
            problem(fmt::format("user level {}: starNum {}", u.Id, u.starNum));
        // Equal neighbours are accepted; only a drop from the previous record is a problem.
        if (i > 0 && u.starNum < users.DataArray[i - 1].starNum)
            problem(fmt::format("user level {}: starNum falls to {}", u.Id, u.starNum));
    }

    for (const auto& [key, r] : texts) {
        // Pointers avoid copying the four texts; they stay valid because r refers to the cached
        // table.
        const std::array<std::pair<const char*, const std::string*>, 4> cols = {
            {{"en_us", &r.en_us}, {"zh_cn", &r.zh_cn}, {"ja_jp", &r.ja_jp}, {"zh_tw", &r.zh_tw}}};
        for (auto [name, text] : cols) {
            if (text->empty())
                problem(fmt::format("text \"{}\" is empty in {}", key, name));
            else if (Markers(*text) != Markers(r.en_us))
                problem(
                    fmt::format("text \"{}\" in {} has other {{n}} markers than en_us", key, name));
        }
    }
    return out;
}

}  // namespace game

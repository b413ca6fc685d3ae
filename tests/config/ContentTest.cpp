// The shipped tables: what the levels, the ladder and the pages expect of them, and a text for
// every key the game asks for, in all four languages.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "config/ConfigStartup.h"
#include "config/I18NManager.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "engine/core/Resources.h"

namespace fs = std::filesystem;
using Components::I18N::I18NManager;

namespace {

// Fixture for tests on the real tables. Caches are dropped once for the suite and then shared,
// while the language, which is global state, is put back after each test.
class ShippedTables : public ::testing::Test {
protected:
    // Makes the first test read the tables afresh, whatever ran earlier in the same process.
    static void SetUpTestSuite() { game::ScriptableLoad::ResetCaches(); }
    // Needed because a test may end in another language; the start-up test leaves Traditional
    // Chinese selected.
    void TearDown() override {
        game::SetCurrentLanguage(static_cast<int>(game::Localization::ZH_CN));
    }
};

TEST_F(ShippedTables, AllLoadAndMeetTheirExpectations) {
    ASSERT_NO_THROW(game::ScriptableLoad::LoadAll());
    // The check returns its problems as lines of text, and each becomes a separate failure so that
    // one run lists them all.
    std::vector<std::string> problems = game::CheckConfigTables();
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(ShippedTables, LevelsGrowFromAHandfulToTheWholePoolWithinTheirPools) {
    const auto& levels = game::ScriptableLoad::GameLevelData();
    // Fatal, since the loop looks up ids 1 to 100 with at(), which throws on a missing one.
    ASSERT_EQ(levels.DataArray.size(), 100u);
    int previousCount = 0;
    // Starts huge so that level 1, which has no level before it, passes the comparison.
    double previousLeft = 1e9;
    for (int lv = 1; lv <= 100; ++lv) {
        const game::LevelScriptableData& r = levels.IdDatas().at(lv);
        // A level can't ask for more kinds than are unlocked by then.
        EXPECT_LE(r.count, game::KindsAvailableAtLevel(lv)) << "level " << lv;
        EXPECT_GE(r.count, previousCount) << "level " << lv << " has fewer kinds than the last";
        previousCount = r.count;
        // The times are made for a person's pace, about 1.27 s an object (a tap a second, a
        // longer look before each new kind): every level leaves such a player at least half a
        // minute, the first ten a whole one, and each level leaves no more than the one before
        // (a second of rounding aside), so the game tightens evenly.
        const double left = game::LevelTimeSeconds(r.time) - 3.0 * r.count * 1.27;
        // Each kind is laid out three times. Level 100 has 74 kinds, so 222 objects take 281.94 s
        // at this pace and its time must be at least 312 s. A time that can't be read counts as -1
        // and fails here as well.
        EXPECT_GE(left, 30.0) << "level " << lv << " is too tight: " << r.time;
        if (lv <= 10) {
            EXPECT_GE(left, 60.0) << "early level " << lv << ": " << r.time;
        }
        EXPECT_LE(left, previousLeft + 1.0) << "level " << lv << " leaves more than the last";
        previousLeft = left;
    }
    EXPECT_EQ(levels.IdDatas().at(1).count, 3) << "the guide lays out three kinds";
    EXPECT_LE(levels.IdDatas().at(2).count, 6);
    EXPECT_EQ(levels.IdDatas().at(100).count, 74);
    // Seconds available for each object, again with three objects to a kind.
    auto perObject = [&](int lv) {
        const game::LevelScriptableData& r = levels.IdDatas().at(lv);
        return game::LevelTimeSeconds(r.time) / (3.0 * r.count);
    };
    EXPECT_GT(perObject(2), 2.0 * perObject(100)) << "time per object tightens over the game";
}

TEST_F(ShippedTables, LevelTimeReadsMinutesAndSecondsOnly) {
    EXPECT_EQ(game::LevelTimeSeconds("00:02:30"), 150);
    // The hour field is ignored: this is 120 seconds, not 3720.
    EXPECT_EQ(game::LevelTimeSeconds("01:02:00"), 120);
    EXPECT_EQ(game::LevelTimeSeconds("0:01:05"), 65);
    // -1 marks a text that can't be read as a time: two fields instead of three, a minute beyond
    // 59, or no numbers at all.
    EXPECT_EQ(game::LevelTimeSeconds("2:30"), -1);
    EXPECT_EQ(game::LevelTimeSeconds("00:61:00"), -1);
    EXPECT_EQ(game::LevelTimeSeconds("soon"), -1);
}

TEST_F(ShippedTables, ModelsCoverEveryUnlockAndTheWinFlowRows) {
    const auto& models = game::ScriptableLoad::ModelItems().DataArray;
    // Rows 0 to 73 are needed: the last unlock, after level 90, shows rows 68 to 73.
    ASSERT_GE(models.size(), 74u);
    for (int level = 10; level <= 90; level += 10) {
        // The division comes first and is exact for these levels. Level 10 gives 1 * 6 + 14 = 20,
        // so rows 20 to 25 are new.
        int first = level / 10 * 6 + 14;
        EXPECT_LT(first + 5, static_cast<int>(models.size())) << "new items after level " << level;
        // The rows shown as new are exactly those the next level adds to its pool.
        EXPECT_EQ(first, game::KindsAvailableAtLevel(level + 1) - 6);
    }
    // Going through a set proves that the three names differ.
    std::set<std::string> guide = {models[0].Name, models[1].Name, models[2].Name};
    EXPECT_EQ(guide.size(), 3u);
    // Templates are checked once the props exist.
    if (!engine::Resources::List("Prefab", "Prefabs/Props").empty()) {
        for (const game::ModelItemData& m : models)
            EXPECT_TRUE(engine::Resources::Exists("Prefab", "Prefabs/Props/" + m.Name)) << m.Name;
    }
}

TEST_F(ShippedTables, StarLadderStartsAtTwentyAndRisesSteadily) {
    const auto& users = game::ScriptableLoad::UserLevelData().DataArray;
    ASSERT_EQ(users.size(), 100u);
    EXPECT_EQ(users[0].starNum, 20) << "a new record needs 20 without reading the table";
    for (size_t i = 1; i < users.size(); ++i) {
        EXPECT_GE(users[i].starNum, users[i - 1].starNum);
        // Together with the line above, each step adds 0, 1 or 2 stars.
        EXPECT_LE(users[i].starNum - users[i - 1].starNum, 2) << "no jumps in the ladder";
    }
    // With a start of 20 the last level has to need more than 60.
    EXPECT_GT(users[99].starNum, 3 * users[0].starNum);
    std::set<int> kinds;
    for (const auto& u : users) kinds.insert(u.type);
    // Compared as a whole set, so an unknown reward type fails just as a missing one does.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3})) << "gold and each prop all appear as rewards";
}

TEST_F(ShippedTables, TitlesCoverUserLevelsWithoutOverlap) {
    for (int ul = 1; ul <= 100; ++ul) {
        const game::TitleScriptableData* t = game::ScriptableLoad::GetTitleData(ul);
        ASSERT_NE(t, nullptr) << ul;
        // Counts the titles whose range holds this level, both ends included. 0 would be a gap and
        // 2 an overlap: ranges 1-10 and 10-20 would both claim level 10.
        int holders = 0;
        for (const auto& other : game::ScriptableLoad::TitleDataLists())
            holders += other.min <= ul && ul <= other.max;
        EXPECT_EQ(holders, 1) << "user level " << ul;
    }
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(1)->min, 1);
}

// ---- key coverage ----

struct RequiredKey {
    std::string key;
    std::string markers;  // e.g. "{0}": a format every language must keep
};

// Reads the list of keys that must have text, grouped by section. A heading such as [game] opens a
// section, and the lines after it hold a key, optionally followed by a tab and its marker. A file
// that can't be opened gives an empty map, which the calling test catches by its size.
std::map<std::string, std::vector<RequiredKey>> ReadRequiredKeys() {
    std::ifstream in(fs::path(TC_TEST_SOURCE_DIR) / "tests/config/RequiredTextKeys.txt");
    std::map<std::string, std::vector<RequiredKey>> out;
    std::string section, line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // Drops the first and last character, so a heading must end right at its bracket.
            section = line.substr(1, line.size() - 2);
            continue;
        }
        auto tab = line.find('\t');
        // Without a tab, find returns npos and substr(0, npos) takes the whole line as the key.
        out[section].push_back(
            {line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
    }
    return out;
}

// Keys written as literals in the game's sources: GetLangueData("...") for the game table,
// GetI18NData("...") and SetKey("...") for the framework.
void ScanSources(std::set<std::string>& game, std::set<std::string>& framework) {
    // The closing bracket must follow the literal, so a key put together from pieces is not taken
    // for a complete one.
    static const std::regex gameCall(R"re(GetLangueData\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    // Doesn't ask for the closing bracket, so calls with further arguments after the key are found
    // too.
    static const std::regex fwCall(R"re((?:GetI18NData|SetKey)\(\s*"((?:[^"\\]|\\.)*)")re");
    for (const char* dir : {"app", "gameplay", "ui", "data", "native", "net", "config"}) {
        fs::path root = fs::path(TC_TEST_SOURCE_DIR) / dir;
        if (!fs::is_directory(root))
            continue;
        for (auto& e : fs::recursive_directory_iterator(root)) {
            auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            std::string text = ss.str();
            for (auto it = std::sregex_iterator(text.begin(), text.end(), gameCall);
                 it != std::sregex_iterator(); ++it)
                game.insert((*it)[1]);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), fwCall);
                 it != std::sregex_iterator(); ++it)
                framework.insert((*it)[1]);
        }
    }
}

// Keys set on templates: AutoLangueUI.describeText, the prop buttons' names and descriptions
// (game table) and the framework components' m_Key.
void ScanTemplates(std::set<std::string>& game, std::set<std::string>& framework) {
    // A std::function rather than auto, because the lambda has to call itself by name for the
    // children.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.contains("components"))
            for (const auto& c : node["components"]) {
                std::string type = c.value("type", "");
                // These three fields are collected from whatever component carries them, while
                // m_Key below counts only on the two framework types.
                for (const char* f : {"describeText", "m_sItemName", "m_sDescribe"})
                    if (c.contains(f) && c[f].is_string() && !c[f].get<std::string>().empty())
                        game.insert(c[f].get<std::string>());
                if ((type == "I18NText" || type == "I18NImage") && c.contains("m_Key") &&
                    c["m_Key"].is_string() && !c["m_Key"].get<std::string>().empty())
                    framework.insert(c["m_Key"].get<std::string>());
            }
        if (node.contains("children"))
            for (const auto& k : node["children"]) walk(k);
    };
    fs::path prefabs = engine::Resources::Root() / "Prefabs";
    if (!fs::is_directory(prefabs))
        return;
    for (auto& e : fs::recursive_directory_iterator(prefabs)) {
        if (e.path().extension() != ".json")
            continue;
        std::ifstream in(e.path());
        // The last argument turns exceptions off: a malformed document comes back as discarded and
        // adds no keys.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_discarded())
            walk(doc);
    }
}

// Picks the text column by language number, in the order English, Simplified Chinese, Japanese,
// Traditional Chinese. Other numbers fall to the last one, so callers keep to 0 to 3.
std::string Column(const game::LocalizationScriptableData& r, int language) {
    switch (language) {
        case 0:
            return r.en_us;
        case 1:
            return r.zh_cn;
        case 2:
            return r.ja_jp;
        default:
            return r.zh_tw;
    }
}

TEST_F(ShippedTables, EveryKeyAskedForHasTextInAllFourLanguages) {
    auto required = ReadRequiredKeys();
    // An unread list would leave little to check and let the test pass, so its size is tested
    // first.
    ASSERT_GT(required["game"].size(), 80u) << "the list of required keys was not read";
    ASSERT_FALSE(required["framework"].empty());

    // The local map shares its name with the namespace; before :: only namespaces and types are
    // looked up, so game:: still works below.
    std::map<std::string, std::string> game;  // key -> where it was asked for
    for (auto& r : required["game"]) game[r.key] = "required list";
    // emplace keeps an entry that is already there, so a key found in several places is reported
    // under the first one.
    for (auto k : game::UsedTextKeys()) game.emplace(std::string(k), "TextKey");
    for (const auto& t : game::ScriptableLoad::TitleDataLists()) game.emplace(t.key, "title table");
    std::set<std::string> fromSources, fwFromSources, fromTemplates, fwFromTemplates;
    ScanSources(fromSources, fwFromSources);
    ScanTemplates(fromTemplates, fwFromTemplates);
    for (auto& k : fromSources) game.emplace(k, "source");
    for (auto& k : fromTemplates) game.emplace(k, "template");

    const auto& table = game::ScriptableLoad::LocalizationDataMap();
    for (auto& [key, where] : game) {
        auto it = table.find(key);
        if (it == table.end()) {
            ADD_FAILURE() << "no text for \"" << key << "\" (" << where << ")";
            // There is no row to look into, and one failure for the key is enough.
            continue;
        }
        for (int lang = 0; lang < 4; ++lang)
            EXPECT_FALSE(Column(it->second, lang).empty())
                << "\"" << key << "\" is empty in language " << lang;
    }
    for (auto& r : required["game"]) {
        // Keys absent from the table were already reported above, and at() would throw for them.
        if (r.markers.empty() || !table.contains(r.key))
            continue;
        for (int lang = 0; lang < 4; ++lang)
            EXPECT_NE(Column(table.at(r.key), lang).find(r.markers), std::string::npos)
                << "\"" << r.key << "\" lost " << r.markers << " in language " << lang;
    }

    // The framework has its own texts apart from the game table, so its keys are gathered and
    // checked separately.
    std::set<std::string> framework;
    for (auto& r : required["framework"]) framework.insert(r.key);
    for (auto k : game::FrameworkTextKeys()) framework.insert(std::string(k));
    framework.insert(fwFromSources.begin(), fwFromSources.end());
    framework.insert(fwFromTemplates.begin(), fwFromTemplates.end());
    for (const char* code : {"en", "zh-cn", "jp", "tw"}) {
        // Loads the service again for each language; it is a single shared instance, so the
        // lookups below answer in the language set here.
        I18NManager::GetInstance().Init(game::kFrameworkTextsPath, code);
        for (auto& key : framework) {
            std::string text;
            // If the lookup throws, text stays empty and the next check fails as well, while the
            // loop goes on to the other keys.
            EXPECT_NO_THROW(text = I18NManager::GetInstance().GetI18NData(key))
                << key << " / " << code;
            EXPECT_FALSE(text.empty()) << key << " / " << code;
        }
    }
}

TEST_F(ShippedTables, TraditionalChineseUsesNoSimplifiedForms) {
    // Common characters whose simplified and traditional forms differ.
    const std::vector<std::string> simplified = {
        "关", "级", "时", "间", "开", "这", "进", "让", "择", "币", "获", "务",
        "领", "奖", "视", "频", "确", "设", "们", "续", "戏", "结", "选", "个",
        "气", "说", "买", "动", "体", "补", "还", "满", "签", "从", "骑"};
    // Each character is several bytes in UTF-8, hence strings rather than chars. A byte search is
    // exact here, because one encoded character can't match in the middle of others.
    for (const auto& [key, r] : game::ScriptableLoad::LocalizationDataMap())
        for (const auto& ch : simplified)
            EXPECT_EQ(r.zh_tw.find(ch), std::string::npos)
                << key << ": " << r.zh_tw << " has " << ch;
}

TEST_F(ShippedTables, StartUpFillsTheFrameworkServiceAndFollowsLanguageChanges) {
    // Set before start-up, so that StartConfiguration has to fill the service in English.
    game::SetCurrentLanguage(static_cast<int>(game::Localization::EN_US));
    ASSERT_NO_THROW(game::StartConfiguration());
    I18NManager& m = I18NManager::GetInstance();
    EXPECT_EQ(m.GetI18NData("ndlg_btn_cancel"), "Cancel");
    // The same order as the language numbers, so an index into this list is also a language
    // number.
    EXPECT_EQ(m.m_LanguageList, (std::vector<std::string>{"EN_US", "ZH_CN", "JA_JP", "ZH_TW"}));
    // One call has to switch both sources of text, the framework service and the game table, so
    // both are asked after it.
    game::SelectLanguage(static_cast<int>(game::Localization::JA_JP));
    EXPECT_EQ(m.GetI18NData("ndlg_btn_cancel"), "キャンセル");
    EXPECT_EQ(game::ScriptableLoad::GetLangueData("Cancel"), "キャンセル");
    game::SelectLanguage(static_cast<int>(game::Localization::ZH_TW));
    EXPECT_EQ(m.GetI18NData("ndlg_title_tip"), "提示");
    EXPECT_EQ(game::ScriptableLoad::GetLangueData("Retry"), "重試");
}

}  // namespace

// The table loader and the text lookup, over small tables written for each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "engine/core/Resources.h"
#include "engine/testing/World.h"

namespace fs = std::filesystem;

namespace {

// Isolates the global state these tests touch: the resource root, the loaded tables and the
// current language with its binding. The table caches are reset on both sides of a test, so
// nothing read from one temporary root is still served under another.
class FixtureTables : public ::testing::Test {
protected:
    void SetUp() override {
        m_oSavedRoot = engine::Resources::Root();
        m_oRoot = engine::testing::MakeTempDir("tc-config");
        fs::create_directories(m_oRoot / "Automatic");
        engine::Resources::SetRoot(m_oRoot);
        game::ScriptableLoad::ResetCaches();
        game::UnbindCurrentLanguage();
    }
    void TearDown() override {
        game::ScriptableLoad::ResetCaches();
        // Must come before the language is set on the next line. A test may have bound functions
        // that refer to its own local variables, and those are gone by now; setting the language
        // through such a binding would write to a dead object.
        game::UnbindCurrentLanguage();
        game::SetCurrentLanguage(static_cast<int>(game::Localization::ZH_CN));
        engine::Resources::SetRoot(m_oSavedRoot);
        fs::remove_all(m_oRoot);
    }
    // Takes a resource path without its extension and clears the engine's resource cache, so that
    // a rewritten file is read again. Tables that were already loaded keep their own state, so a
    // test writes its table before the first successful read.
    void Write(const char* path, const std::string& text) {
        std::ofstream(m_oRoot / (std::string(path) + ".json"), std::ios::binary) << text;
        engine::Resources::ClearCache();
    }
    fs::path m_oRoot;
    fs::path m_oSavedRoot;
};

// "Blank" is a real record whose texts are all empty, as opposed to a key that has no record.
const char* kTexts = R"({"DataArray": [
  {"Key": "Hello", "en_us": "Hello", "zh_cn": "你好", "ja_jp": "こんにちは", "zh_tw": "您好"},
  {"Key": "Blank", "en_us": "", "zh_cn": "", "ja_jp": "", "zh_tw": ""}
]})";

TEST_F(FixtureTables, LanguageSelectsColumnAndEverythingElseReadsTraditional) {
    Write(game::ScriptableLoad::kLocalizationPath, kTexts);
    struct Case {
        int language;
        const char* expected;
    };
    // Numbers 0 to 3 pick English, Simplified, Japanese and Traditional in that order. Any other
    // number tried here, below or above the range, reads the Traditional column instead of
    // failing.
    for (Case c : {Case{0, "Hello"}, Case{1, "你好"}, Case{2, "こんにちは"}, Case{3, "您好"},
                   Case{4, "您好"}, Case{-1, "您好"}, Case{99, "您好"}}) {
        game::SetCurrentLanguage(c.language);
        EXPECT_EQ(game::ScriptableLoad::GetLangueData("Hello"), c.expected)
            << "language " << c.language;
    }
}

TEST_F(FixtureTables, LanguageIsReadFromTheBoundRecordAtEachCall) {
    Write(game::ScriptableLoad::kLocalizationPath, kTexts);
    int recordLanguage = 2;
    // Both functions refer to the local variable, so a plain assignment to it changes the next
    // lookup with no further call. In the other direction, SetCurrentLanguage(3) goes through the
    // setter and lands in the same variable.
    game::BindCurrentLanguage([&] { return recordLanguage; }, [&](int v) { recordLanguage = v; });
    EXPECT_EQ(game::ScriptableLoad::GetLangueData("Hello"), "こんにちは");
    recordLanguage = 0;
    EXPECT_EQ(game::ScriptableLoad::GetLangueData("Hello"), "Hello");
    game::SetCurrentLanguage(3);
    EXPECT_EQ(recordLanguage, 3);
}

// An unknown key, an empty key, a key in the wrong case and a record with blank text give the same
// empty result. A caller cannot tell them apart from the return value.
TEST_F(FixtureTables, MissingEmptyAndBlankKeysAllGiveEmptyText) {
    Write(game::ScriptableLoad::kLocalizationPath, kTexts);
    for (int lang = 0; lang < 4; ++lang) {
        game::SetCurrentLanguage(lang);
        EXPECT_EQ(game::ScriptableLoad::GetLangueData("Nope"), "");
        EXPECT_EQ(game::ScriptableLoad::GetLangueData(""), "");
        EXPECT_EQ(game::ScriptableLoad::GetLangueData("Blank"), "");
        EXPECT_EQ(game::ScriptableLoad::GetLangueData("hello"), "") << "keys are case-sensitive";
    }
}

TEST_F(FixtureTables, SelectLanguageMapsChoicesAndAlwaysNotifies) {
    int notified = 0;
    int id = game::AddLanguageChangedHandler([&] { ++notified; });
    // Sets the language directly and adds nothing to the count. The 4 expected below comes from
    // the four SelectLanguage calls: 2, 2, 7 and -1.
    game::SetCurrentLanguage(1);
    game::SelectLanguage(2);
    EXPECT_EQ(game::CurrentLanguage(), 2);
    game::SelectLanguage(2);  // the same language again still notifies
    game::SelectLanguage(7);  // unknown: unchanged, still notifies
    game::SelectLanguage(-1);
    EXPECT_EQ(game::CurrentLanguage(), 2);
    EXPECT_EQ(notified, 4);
    // The handler refers to the local counter, so it has to be removed before the test returns.
    // The selection after it still changes the language, but the counter stays at 4.
    game::RemoveLanguageChangedHandler(id);
    game::SelectLanguage(0);
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(game::CurrentLanguage(), 0);
}

TEST_F(FixtureTables, FirstMatchingTitleWinsAndGapsGiveNone) {
    // Both ends of a range belong to it, and A (1 to 10) overlaps B (5 to 20). Values 5 and 10 lie
    // in both and give A, the earlier row; 11 gives B; 25 falls in the gap before C, which covers
    // the single value 30.
    Write(game::ScriptableLoad::kTitlePath, R"({"DataArray": [
      {"Id": 7, "key": "A", "name": "a", "min": 1, "max": 10, "icon": "i1"},
      {"Id": 3, "key": "B", "name": "b", "min": 5, "max": 20, "icon": "i2"},
      {"Id": 9, "key": "C", "name": "c", "min": 30, "max": 30, "icon": "i3"}]})");
    // A failed ASSERT ends the test here, so the next line does not dereference a null title.
    ASSERT_NE(game::ScriptableLoad::GetTitleData(5), nullptr);
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(5)->key, "A");
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(10)->key, "A");
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(11)->key, "B");
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(30)->icon, "i3");
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(25), nullptr);
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(0), nullptr);
    EXPECT_EQ(game::ScriptableLoad::GetTitleData(31), nullptr);
    ASSERT_EQ(game::ScriptableLoad::TitleDataLists().size(), 3u);
    EXPECT_EQ(game::ScriptableLoad::TitleDataLists()[1].Id, 3) << "table order, not id order";
}

// The array keeps all the rows, while the index has one entry per id and later rows overwrite
// earlier ones: three rows with ids 1, 2, 1 give two entries, and id 1 has count 5. The text
// lookup follows the same rule for "K".
TEST_F(FixtureTables, LaterRecordWithSameIdOrKeyIsTheIndexedOne) {
    Write(game::ScriptableLoad::kLevelPath, R"({"DataArray": [
      {"Id": 1, "time": "00:01:00", "count": 3},
      {"Id": 2, "time": "00:02:00", "count": 4},
      {"Id": 1, "time": "00:03:00", "count": 5}]})");
    Write(game::ScriptableLoad::kLocalizationPath, R"({"DataArray": [
      {"Key": "K", "en_us": "first", "zh_cn": "1", "ja_jp": "1", "zh_tw": "1"},
      {"Key": "K", "en_us": "second", "zh_cn": "2", "ja_jp": "2", "zh_tw": "2"}]})");
    const game::LevelScriptable& levels = game::ScriptableLoad::GameLevelData();
    EXPECT_EQ(levels.DataArray.size(), 3u);
    EXPECT_EQ(levels.IdDatas().size(), 2u);
    EXPECT_EQ(levels.IdDatas().at(1).count, 5);
    EXPECT_EQ(levels.IdDatas().at(1).time, "00:03:00");
    game::SetCurrentLanguage(0);
    EXPECT_EQ(game::ScriptableLoad::GetLangueData("K"), "second");
}

TEST_F(FixtureTables, TableWithoutDataArrayHasAnEmptyIndex) {
    // An object without the array is valid input and gives an empty table. That differs from a
    // missing or malformed file, which throws TableLoadError.
    Write(game::ScriptableLoad::kModelPath, R"({})");
    EXPECT_TRUE(game::ScriptableLoad::ModelItems().DataArray.empty());
    EXPECT_TRUE(game::ScriptableLoad::ModelItems().datas().empty());
}

TEST_F(FixtureTables, EachTableLoadsOnceAndIsTheSameObjectAfterwards) {
    Write(game::ScriptableLoad::kUserLevelPath,
          R"({"DataArray": [{"Id": 1, "type": 0, "count": 100, "starNum": 20}]})");
    // The counter is a running total for the whole process, so the tests compare differences and
    // not absolute values.
    size_t before = engine::Resources::DiskLoads();
    const game::UserLevelScriptable* first = &game::ScriptableLoad::UserLevelData();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(&game::ScriptableLoad::UserLevelData(), first);
    EXPECT_EQ(engine::Resources::DiskLoads() - before, 1u);
    EXPECT_EQ(first->IdDatas().at(1).starNum, 20);
    // Comparing addresses shows that the index is handed out by reference and stays the same
    // object between calls, so callers may hold on to it while the table is loaded.
    EXPECT_EQ(&first->IdDatas(), &first->IdDatas());
}

TEST_F(FixtureTables, ConcurrentFirstCallsShareOneLoad) {
    Write(game::ScriptableLoad::kLevelPath,
          R"({"DataArray": [{"Id": 1, "time": "00:01:00", "count": 3}]})");
    Write(game::ScriptableLoad::kModelPath, R"({"DataArray": [{"Id": 1, "Name": "Apple"}]})");
    size_t before = engine::Resources::DiskLoads();
    // Sized up front so that each thread writes its own element and the vector does not grow while
    // they run. That is why no lock is needed around it.
    std::vector<const void*> seen(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([i, &seen] {
            // Odd threads ask for the level table and even ones for the model table, so two first
            // loads compete at the same time. The casts give both branches of the conditional one
            // common type.
            seen[i] = i % 2 ? static_cast<const void*>(&game::ScriptableLoad::GameLevelData())
                            : static_cast<const void*>(&game::ScriptableLoad::ModelItems());
        });
    // All threads must have finished before their results are read; join also makes their writes
    // visible here.
    for (auto& t : threads) t.join();
    // Elements 0 and 1 hold the model and the level table, and every later one must match the
    // element of its own parity. Sixteen calls on two tables may cost two disk loads.
    for (int i = 2; i < 16; ++i) EXPECT_EQ(seen[i], seen[i % 2]);
    EXPECT_EQ(engine::Resources::DiskLoads() - before, 2u);
}

TEST_F(FixtureTables, MissingOrBrokenTableIsAnErrorNamingItsPath) {
    try {
        game::ScriptableLoad::GameLevelData();
        FAIL() << "no error for a missing table";
    } catch (const game::TableLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Automatic/LevelScriptable"), std::string::npos)
            << e.what();
    }
    // The text breaks off inside the first record, so this is a parse error. The case after it is
    // well-formed JSON with text where the Id needs a number; both are reported as the same
    // exception type.
    Write(game::ScriptableLoad::kLevelPath, R"({"DataArray": [ {"Id": 1, )");
    try {
        game::ScriptableLoad::GameLevelData();
        FAIL() << "no error for a malformed table";
    } catch (const game::TableLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Automatic/LevelScriptable"), std::string::npos)
            << e.what();
    }
    Write(game::ScriptableLoad::kLevelPath, R"({"DataArray": [{"Id": "one", "count": 3}]})");
    EXPECT_THROW(game::ScriptableLoad::GameLevelData(), game::TableLoadError)
        << "a field of the wrong type";
    // A failed load leaves nothing cached: the repaired table loads on the next call.
    Write(game::ScriptableLoad::kLevelPath,
          R"({"DataArray": [{"Id": 1, "time": "00:01:00", "count": 3}]})");
    EXPECT_EQ(game::ScriptableLoad::GameLevelData().IdDatas().at(1).count, 3);
    // The level table is good by now, yet LoadAll still throws: one table that cannot be loaded
    // fails the whole call.
    EXPECT_THROW(game::ScriptableLoad::LoadAll(), game::TableLoadError)
        << "other tables are still missing";
}

}  // namespace

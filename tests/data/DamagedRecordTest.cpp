// Damaged and hostile stored records: every load finishes, every value comes back in range,
// and what is still readable is kept.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "data/GameDataHooks.h"
#include "data/LocalGameData.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "tests/data/DataFixture.h"

namespace game::testing {
namespace {

using engine::Settings;
using json = nlohmann::json;

// Stored(changes) here hides the fixture's Stored() without arguments, so the tests read the saved
// text back as DataTest::Stored().
class DamagedRecordTest : public DataTest {
protected:
    // A new record's stored text with some members changed.
    static std::string Stored(const json& changes) {
        // Starting from a complete new record leaves the changed members as the only possible
        // cause of a repair. The merge is shallow: an array such as m_oTaskDatas is replaced
        // whole, not element by element.
        json j = json::parse(LocalGameData::Create()->ToJsonText());
        j.update(changes);
        return j.dump();
    }
    static void Store(const std::string& text) {
        Settings::SetString(LocalGameData::m_sSaveKey, text);
    }
    // The keys under which a load has put away texts it could not read in full. rfind with
    // position 0 matches only at the start of the key, so it is a prefix test.
    static std::vector<std::string> AsideKeys() {
        std::vector<std::string> out;
        for (const std::string& k : Settings::Keys())
            if (k.rfind("GameData_Unreadable_", 0) == 0)
                out.push_back(k);
        return out;
    }
    // Works on the settings file through a second connection, behind the back of Settings, so a
    // test can break and mend the storage while the game code keeps running. sqlite3_free accepts
    // the null that err keeps when the statement succeeds.
    static void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Settings::FilePath().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
};

TEST_F(DamagedRecordTest, EveryStoredValueIsBroughtIntoItsRangeAndEachRepairLogged) {
    struct Case {
        const char* field;
        json stored;
        // A pointer to member lets one loop check a different field in each row.
        int32_t LocalGameData::*member;
        int32_t loaded;
    } cases[] = {
        {"m_iGoldValue", -500, &LocalGameData::m_iGoldValue, 0},
        {"m_iShakePropCount", -3, &LocalGameData::m_iShakePropCount, 0},
        {"m_iMagnifyingPropCount", -1, &LocalGameData::m_iMagnifyingPropCount, 0},
        {"m_iTimeFreezePropCount", -9, &LocalGameData::m_iTimeFreezePropCount, 0},
        {"m_iEnergyValue", 2147483647, &LocalGameData::m_iEnergyValue, 100},
        {"m_iEnergyValue", -4, &LocalGameData::m_iEnergyValue, 0},
        {"m_iGameLevel", 1000000000, &LocalGameData::m_iGameLevel, 101},
        {"m_iGameLevel", 0, &LocalGameData::m_iGameLevel, 1},
        {"m_iGameLevel", -5, &LocalGameData::m_iGameLevel, 1},
        {"_CurLocalization", 99, &LocalGameData::_CurLocalization, 1},
        {"_CurLocalization", -7, &LocalGameData::_CurLocalization, 1},
        {"m_iUserLevel", 0, &LocalGameData::m_iUserLevel, 1},
        {"m_iUserLevel", 5000, &LocalGameData::m_iUserLevel, 100},
        {"m_iStarCount", -20, &LocalGameData::m_iStarCount, 0},
        {"m_iNeedStarCount", 0, &LocalGameData::m_iNeedStarCount, 1},
        {"m_iLotteryCount", -2, &LocalGameData::m_iLotteryCount, 0},
        {"m_iFreeBuyEnergyCount", 40, &LocalGameData::m_iFreeBuyEnergyCount, 4},
        {"m_iFreeBuyShakePropCount", -1, &LocalGameData::m_iFreeBuyShakePropCount, 0},
        {"m_iTreasureOpenCount", -1, &LocalGameData::m_iTreasureOpenCount, 0},
    };
    // Most numbers go to the nearest end of their range: energy 2147483647 becomes 100 and -4
    // becomes 0. The language is different, as both 99 and -7 fall back to 1 instead of the
    // nearest valid value.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.stored.dump());
        Store(Stored({{c.field, c.stored}}));
        // The capture must exist before the load, since the repair is logged while loading.
        engine::log::Capture log;
        auto r = LocalGameData::LoadData();
        EXPECT_EQ((*r).*c.member, c.loaded);
        EXPECT_TRUE(log.Contains(std::string("Player record: ") + c.field));
        // Saved back repaired.
        EXPECT_EQ(json::parse(DataTest::Stored())[c.field], c.loaded);
    }
}

TEST_F(DamagedRecordTest, TasksAndRewardEntriesOfUnknownKindsOrOutOfRangeAreDropped) {
    json tasks = json::parse(LocalGameData::Create()->ToJsonText())["m_oTaskDatas"];
    // Tasks 0 and 1 have bad numbers and are repaired in place. Tasks 2 and 3 have an unknown kind
    // of task or award and are dropped, so 4 of the 6 remain and the first two keep their
    // positions.
    tasks[0]["m_iCompleteCount"] = 50;  // of 1
    tasks[1]["m_iCount"] = -3;
    tasks[2]["m_eTaskType"] = 42;
    tasks[3]["m_eAwardType"] = -1;
    Store(Stored({{"m_iUserLevel", 3},
                  {"m_oTaskDatas", tasks},
                  {"m_lLevelAwardDatas",
                   {{{"m_iLevel", 1}, {"m_eStat", 2}},
                    {{"m_iLevel", 0}, {"m_eStat", 1}},
                    {{"m_iLevel", 2}, {"m_eStat", 7}},
                    {{"m_iLevel", 1}, {"m_eStat", 1}},
                    {{"m_iLevel", 100000}, {"m_eStat", 1}}}}}));
    auto r = LocalGameData::LoadData();
    ASSERT_EQ(r->m_oTaskDatas.size(), 4u);
    EXPECT_EQ(r->m_oTaskDatas[0].m_iCompleteCount, 1);
    EXPECT_EQ(r->m_oTaskDatas[1].m_iCount, 1);
    EXPECT_EQ(r->m_oTaskDatas[1].m_iCompleteCount, 0);
    // User level 3 calls for exactly the entries 1, 2 and 3. Levels 0 and 100000 are out of range,
    // level 1 is stored twice but comes back once, level 2 had the unknown state 7 and ends
    // claimable, and level 3 was not stored and is filled in.
    ASSERT_EQ(r->m_lLevelAwardDatas.size(), 3u);
    EXPECT_EQ(r->m_lLevelAwardDatas[0], (LevelAwardStatData{1, RECEIVED_STAT}));
    EXPECT_EQ(r->m_lLevelAwardDatas[1], (LevelAwardStatData{2, CAN_RECEIVE_STAT}));
    EXPECT_EQ(r->m_lLevelAwardDatas[2], (LevelAwardStatData{3, CAN_RECEIVE_STAT}));
    EXPECT_EQ(r->LevelAwardDatas().size(), 3u);
    // The index points into the vector instead of holding copies. Anything that moves the vector's
    // elements therefore has to be followed by a new index, or these pointers dangle.
    EXPECT_EQ(r->LevelAwardDatas().at(1), &r->m_lLevelAwardDatas[0]);
}

TEST_F(DamagedRecordTest, AHugeUserLevelLoadsAtOnce) {
    // The level has to be capped before the reward list is filled up to it; filling to the stored
    // level first would create up to 2147483647 entries. With the cap at 100 there are 100.
    for (int64_t level : {100000LL, 1000000000LL, 2147483647LL}) {
        SCOPED_TRACE(level);
        Store(Stored({{"m_iUserLevel", level}}));
        auto r = LocalGameData::LoadData();
        EXPECT_EQ(r->m_iUserLevel, 100);
        EXPECT_EQ(r->m_lLevelAwardDatas.size(), 100u);
    }
}

TEST_F(DamagedRecordTest, DeepNestingIsReadUpToTheDamageAndKeptAside) {
    for (size_t depth : {size_t{100}, size_t{10000}, size_t{200000}}) {
        SCOPED_TRACE(depth);
        // The brackets balance, so the text is well-formed JSON and only its depth makes it count
        // as damaged. The gold value stands before the nested part and is therefore still read.
        Store("{\"m_iGoldValue\":4321,\"x\":" + std::string(depth, '[') + std::string(depth, ']') +
              "}");
        auto r = LocalGameData::LoadData();
        EXPECT_EQ(r->m_iGoldValue, 4321);
        EXPECT_FALSE(AsideKeys().empty());
        // Removed so that the next depth has to put its own text aside to pass the check.
        for (const std::string& k : AsideKeys()) Settings::DeleteKey(k);
    }
}

TEST_F(DamagedRecordTest, ABadByteOrACutCostsOnlyWhatCannotBeRead) {
    auto saved = LocalGameData::Create();
    saved->m_iGoldValue = 5000;
    saved->m_iGameLevel = 31;
    saved->m_bPrivacyPolicyIsAgree = true;
    saved->m_sNickName = "Ann\xff\xfe";  // written as U+FFFD; an older build stored raw bytes
    std::string text = saved->ToJsonText();
    // ToJsonText has turned the two bad bytes into two U+FFFD characters, so the raw form is
    // rebuilt by hand: everything from "Ann" up to the closing quote is replaced with the original
    // bytes.
    size_t at = text.find("Ann");
    ASSERT_NE(at, std::string::npos);
    std::string raw = text;
    raw.replace(at, text.find('"', at) - at, "Ann\xff\xfe");
    struct Case {
        const char* name;
        std::string stored;
        std::string nickname;
        int32_t gold, level;
    } cases[] = {
        {"bad bytes", raw, "Ann\xEF\xBF\xBD\xEF\xBF\xBD", 5000, 31},
        // Cut inside the task list: the tasks and all after them come from a new record.
        {"cut short", text.substr(0, text.find("m_oTaskDatas") + 40), "Ann\xEF\xBF\xBD\xEF\xBF\xBD",
         5000, 31},
        {"cut in the nickname", text.substr(0, at + 2), "TidyCrown", 100, 1},
    };
    // The third text ends after "An". The half-read nickname is not used, and gold and level come
    // back as a new record's 100 and 1, while the privacy agreement still holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A damaged record can also be restored from the last good copy. Without this line a copy
        // left by an earlier round could supply the values and hide what the damaged text itself
        // yields.
        Settings::DeleteKey(LocalGameData::LastGoodKey());
        Store(c.stored);
        engine::log::Capture log;
        auto r = LocalGameData::LoadData();
        EXPECT_EQ(r->m_sNickName, c.nickname);
        EXPECT_EQ(r->m_iGameLevel, c.level);
        EXPECT_EQ(r->m_iGoldValue, c.gold);
        EXPECT_TRUE(r->m_bPrivacyPolicyIsAgree);
        EXPECT_EQ(r->m_oTaskDatas.size(), 6u);
        auto aside = AsideKeys();
        // The text is put aside once and byte for byte, including the invalid bytes, and is
        // deleted below so that the next round counts from zero.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Settings::GetString(aside[0]), c.stored);
        Settings::DeleteKey(aside[0]);
    }
}

TEST_F(DamagedRecordTest, TheLastGoodCopyFollowsTheSavesAboutOnceAMinute) {
    // Gives the gold value in the last good copy, or -1 when there is no copy yet.
    auto lastGoodGold = [] {
        std::string t = Settings::GetString(LocalGameData::LastGoodKey(), "");
        return t.empty() ? -1 : json::parse(t)["m_iGoldValue"].get<int>();
    };
    // A first session: no copy until its first save.
    LocalGameData& r = LocalGameData::Instance();
    EXPECT_EQ(lastGoodGold(), -1);
    r.UpdateItemData(GOLD_TYPE, 400);
    EXPECT_EQ(lastGoodGold(), 500);
    // Within the minute the copy stays; after it, the next save refreshes it.
    SetLocal(2026, 3, 10, 12, 0, 30);
    r.UpdateItemData(GOLD_TYPE, 1000);
    EXPECT_EQ(lastGoodGold(), 500);
    // 61 seconds after the copy was made at 12:00:00. The gold went 100, 500, 1500, 2500, and the
    // copy skipped the 1500 that was saved at 30 seconds.
    SetLocal(2026, 3, 10, 12, 1, 1);
    r.UpdateItemData(GOLD_TYPE, 1000);
    EXPECT_EQ(lastGoodGold(), 2500);
    // Pause and quit refresh it at once.
    r.UpdateItemData(GOLD_TYPE, 2500);
    EXPECT_EQ(lastGoodGold(), 2500);
    LocalGameData::OnPauseOrQuit();
    EXPECT_EQ(lastGoodGold(), 5000);
    r.UpdateItemData(GOLD_TYPE, 1);
    // Reopening the settings goes through the quit step, which is why the copy gets the last coin
    // without waiting for the minute.
    m_oWorld.ReopenSettings();
    EXPECT_EQ(lastGoodGold(), 5001);
    // So a damaged record later goes back to the session's state.
    Store("{\"m_iGoldValue\":");
    // The stored text breaks off before the gold value, so 5001 can only come from the copy.
    EXPECT_EQ(LocalGameData::LoadData()->m_iGoldValue, 5001);
}

TEST_F(DamagedRecordTest, AFailedSaveStaysUnsavedIsRetriedAndToldAfterRepeatedFailures) {
    int toasts = 0;
    GameDataHooks::SetSaveFailedHandler([&] { ++toasts; });
    LocalGameData& r = LocalGameData::Instance();
    // Shows that saving works and that the table exists before it is dropped.
    ASSERT_TRUE(LocalGameData::SaveData(r));
    // Without its table the settings file refuses writes, so the save inside each UpdateItemData
    // below fails.
    Sql("DROP TABLE prefs;");
    engine::log::Capture log;
    for (int i = 1; i <= 4; ++i) {
        r.UpdateItemData(GOLD_TYPE, 10);
        EXPECT_TRUE(LocalGameData::HasUnsavedChanges());
        // The handler is called at the third failure in a row and not again at the fourth, so the
        // player gets one message, not one per save.
        EXPECT_EQ(toasts, i >= 3 ? 1 : 0) << i;
    }
    // The table needs the same columns as the one dropped, or the retry would fail as well.
    Sql("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);");
    // Nothing else saves before the quit; the quit writes the record.
    m_oWorld.ReopenSettings();
    EXPECT_FALSE(LocalGameData::HasUnsavedChanges());
    // 100 at the start plus four times 10: the gains made while saving failed were kept in memory
    // and written together.
    EXPECT_EQ(json::parse(DataTest::Stored())["m_iGoldValue"], 140);
}

}  // namespace
}  // namespace game::testing

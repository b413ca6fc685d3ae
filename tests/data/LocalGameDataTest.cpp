/*
 * Checks the saved game record: what a new one holds, how it turns into JSON text and back, and
 * how loading ages, repairs or recovers it. FromJsonText just reads fields, while LoadData also
 * applies the time passed since the saved stamps and stores the result. Create stamps a record
 * with the current test time, 2026-03-10 12:00:00 unless a test moves the clock, so the loading
 * tests create and save first, then move the clock, then load. The tests share the Settings store
 * and the single instance behind Instance(), which the last test replaces and drops to imitate a
 * restart.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GameDataHooks.h"
#include "data/GameTime.h"
#include "data/LocalGameData.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "tests/data/DataFixture.h"

namespace game::testing {
namespace {

using engine::Settings;

class LocalGameDataTest : public DataTest {};

TEST_F(LocalGameDataTest, NewRecordHasTheDefaults) {
    auto r = LocalGameData::Create();
    const std::string now = "2026-03-10 12:00:00";
    EXPECT_EQ(r->_CurLocalization, 1);
    EXPECT_FALSE(r->m_bPrivacyPolicyIsAgree);
    EXPECT_EQ(r->m_sNickName, "TidyCrown");
    EXPECT_EQ(r->m_sUserID, "666666");
    EXPECT_EQ(r->m_iEnergyValue, 100);
    EXPECT_EQ(r->m_iGoldValue, 100);
    EXPECT_EQ(r->m_iTreasureDeltaTime, 28800);
    EXPECT_FALSE(r->m_bTreasureCanOpen);
    EXPECT_EQ(r->m_iUserLevel, 1);
    EXPECT_EQ(r->m_iNeedStarCount, 20);
    EXPECT_EQ(r->m_iGameLevel, 1);
    EXPECT_EQ(r->m_iFreeBuyEnergyCount, 0);
    EXPECT_EQ(r->m_iFreeBuyShakePropCount, 1);
    EXPECT_EQ(r->m_iFreeBuyMagnifyingPropCount, 1);
    EXPECT_EQ(r->m_iFreeBuyTimeFreezePropCount, 1);
    EXPECT_EQ(r->m_iShakePropCount, 1);
    EXPECT_EQ(r->m_iMagnifyingPropCount, 1);
    EXPECT_EQ(r->m_iTimeFreezePropCount, 1);
    EXPECT_TRUE(r->m_bBgMusicSwitch);
    EXPECT_TRUE(r->m_bActionMusicSwitch);
    // Every stamp starts at the moment of creation rather than empty, so a load later the same day
    // sees no new day and the countdown has a point to run from.
    for (const std::string* t :
         {&r->m_sLastEnergyUpdateTime, &r->m_sTreasureOpenTime, &r->m_sLastLotteryTime,
          &r->m_sFreeBuyEnergyTime, &r->m_sFreeBuyShakePropTime, &r->m_sFreeBuyMagnifyingPropTime,
          &r->m_sFreeBuyTimeFreezePropTime, &r->m_sTaskDataUpdateTime})
        EXPECT_EQ(*t, now);

    // id, task kind, count, award kind, award amount
    const std::vector<std::tuple<int, ItemType, int, ItemType, int>> tasks = {
        {1001, LEVEL_TYPE, 1, MAGNIFYING_PROP_TYPE, 1},
        {1002, LEVEL_TYPE, 3, TIME_FREEZE_PROP_TYPE, 1},
        {1003, LEVEL_TYPE, 8, SHAKE_PROP_TYPE, 1},
        {1004, MAGNIFYING_PROP_TYPE, 3, GOLD_TYPE, 100},
        {1005, TIME_FREEZE_PROP_TYPE, 3, GOLD_TYPE, 160},
        {1006, SHAKE_PROP_TYPE, 3, GOLD_TYPE, 320}};
    // A wrong size must end the test here, because the loop below indexes the record's list by the
    // expected list's length.
    ASSERT_EQ(r->m_oTaskDatas.size(), tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        const TaskData& t = r->m_oTaskDatas[i];
        auto [id, type, count, award, amount] = tasks[i];
        EXPECT_EQ(t.m_iID, id);
        EXPECT_EQ(t.m_eTaskType, type);
        EXPECT_EQ(t.m_iCount, count);
        EXPECT_EQ(t.m_eAwardType, award);
        EXPECT_EQ(t.m_iAwardCount, amount);
        EXPECT_EQ(t.m_iCompleteCount, 0);
        EXPECT_FALSE(t.m_bReceived || t.m_bCompleted);
    }
    // Level 1 starts with its award ready to collect, which is why a brand-new record already
    // reports a receivable award.
    ASSERT_EQ(r->m_lLevelAwardDatas.size(), 1u);
    EXPECT_EQ(r->m_lLevelAwardDatas[0], (LevelAwardStatData{1, CAN_RECEIVE_STAT}));
    // The lookup by level holds pointers into the vector, not copies. Code that grows or reorders
    // the vector has to refresh the lookup, or its pointers dangle.
    EXPECT_EQ(r->LevelAwardDatas().at(1), &r->m_lLevelAwardDatas[0]);
    EXPECT_TRUE(r->HasCanReceiveAward());

    const std::vector<std::pair<ItemType, int>> prizes = {
        {GOLD_TYPE, 1000}, {SHAKE_PROP_TYPE, 1},      {GOLD_TYPE, 100},
        {GOLD_TYPE, 500},  {MAGNIFYING_PROP_TYPE, 1}, {GOLD_TYPE, 50},
        {GOLD_TYPE, 200},  {TIME_FREEZE_PROP_TYPE, 1}};
    // Order matters as much as content: entry i here belongs to entry i of the probability list
    // below.
    for (size_t i = 0; i < prizes.size(); ++i)
        EXPECT_EQ(r->PrizeData()[i], (PropData{prizes[i].first, prizes[i].second, 50})) << i;
    // The values are running totals that end at 100. The differences give each prize's share: 3,
    // 10, 20, 5, 10, 30, 12 and 10, so the 1000 gold prize has 3 in 100. Changing one share means
    // shifting every later total.
    EXPECT_EQ(r->PrizeProbability(), (std::vector<int32_t>{3, 13, 33, 38, 48, 78, 90, 100}));
    const std::vector<std::pair<ItemType, int>> chest = {
        {GOLD_TYPE, 200},          {GOLD_TYPE, 100},           {GOLD_TYPE, 50},
        {MAGNIFYING_PROP_TYPE, 1}, {TIME_FREEZE_PROP_TYPE, 1}, {SHAKE_PROP_TYPE, 1}};
    for (size_t i = 0; i < chest.size(); ++i)
        EXPECT_EQ(r->TreasureBoxData()[i], (PropData{chest[i].first, chest[i].second, 50})) << i;
    // Running totals again, with shares 10, 20, 40, 10, 10 and 10; 50 gold is the likeliest
    // content at 40 in 100.
    EXPECT_EQ(r->TreasureBoxProbability(), (std::vector<int32_t>{10, 30, 70, 80, 90, 100}));
}

TEST_F(LocalGameDataTest, EditionAndDeviceIdShapeANewRecord) {
    GameDataHooks::SetEditionSource([] { return true; });
    EXPECT_EQ(LocalGameData::Create()->_CurLocalization, 0);
    GameDataHooks::SetDeviceIdSource(
        [] { return std::string("0123456789ABCDEF0123456789ABCDEF0123456789ABCD"); });
    // The first eight bytes, "01234567", read as 3978425819141910832. The expected number also
    // needs that integer rounded as a double, to a multiple of 512: 3978425819141911040, whose
    // remainder by 99999999 is 26169629. Exact integer arithmetic would give 26169421, so the
    // rounding is part of the result and changing it would change players' numbers.
    EXPECT_EQ(LocalGameData::Create()->m_sUserID, "26169629");

    // device id → player number (first 8 bytes, little-endian, signed, remainder by 99999999)
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "666666"},
        {"AAAAAAA\xC3\xA9", "-75392580"},  // top byte 0xC3: a negative integer
        {"AB", "16961"},                   // short ids are padded with zero bytes
        {std::string(8, '\xFF'), "-1"},
    };
    // The ninth byte of the accented id, 0xA9, falls outside the eight bytes used. The remainder
    // keeps the sign of the integer, so a player number can start with a minus.
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(LocalGameData::DeriveUserId(id), expected) << id;
}

TEST_F(LocalGameDataTest, TextFormIsCompactWithTheStoredFieldsInOrder) {
    auto r = LocalGameData::Create();
    std::string text = r->ToJsonText();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("{\"_CurLocalization\":1,\"m_bPrivacyPolicyIsAgree\":false,\"m_"
                         "sNickName\":\"TidyCrown\"",
                         0),
              0u);

    // The ordered variant keeps members as they stand in the text; the plain json type sorts its
    // keys and would hide a change of order.
    auto j = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(text, j.dump()) << "written compactly";
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    const std::vector<std::string> expected = {"_CurLocalization",
                                               "m_bPrivacyPolicyIsAgree",
                                               "m_sNickName",
                                               "m_sUserID",
                                               "m_iEnergyValue",
                                               "m_sLastEnergyUpdateTime",
                                               "m_iGoldValue",
                                               "m_sTreasureOpenTime",
                                               "m_iTreasureOpenCount",
                                               "m_iTreasureDeltaTime",
                                               "m_bTreasureCanOpen",
                                               "m_iUserLevel",
                                               "m_iStarCount",
                                               "m_iNeedStarCount",
                                               "m_iLotteryCount",
                                               "m_sLastLotteryTime",
                                               "m_iFreeBuyEnergyCount",
                                               "m_sFreeBuyEnergyTime",
                                               "m_iFreeBuyShakePropCount",
                                               "m_sFreeBuyShakePropTime",
                                               "m_iFreeBuyMagnifyingPropCount",
                                               "m_sFreeBuyMagnifyingPropTime",
                                               "m_iFreeBuyTimeFreezePropCount",
                                               "m_sFreeBuyTimeFreezePropTime",
                                               "m_iGameLevel",
                                               "m_iShakePropCount",
                                               "m_iMagnifyingPropCount",
                                               "m_iTimeFreezePropCount",
                                               "m_oTaskDatas",
                                               "m_sTaskDataUpdateTime",
                                               "m_bBgMusicSwitch",
                                               "m_bActionMusicSwitch",
                                               "m_bIsFinish",
                                               "m_lLevelAwardDatas"};
    // Pins both the names and the order of the 34 members. Adding, renaming or moving a stored
    // field has to be matched here, and a renamed one would no longer be found in existing saves.
    EXPECT_EQ(keys, expected);
    // Enums are stored as their numbers: here LEVEL_TYPE is 5 and MAGNIFYING_PROP_TYPE is 3.
    // Renumbering the enumerators would silently change the meaning of records already saved.
    EXPECT_EQ(
        j["m_oTaskDatas"][0].dump(),
        R"({"m_eTaskType":5,"m_eAwardType":3,"m_iCount":1,"m_iAwardCount":1,"m_iCompleteCount":0,"m_iID":1001,"m_bReceived":false,"m_bCompleted":false})");
    EXPECT_EQ(j["m_lLevelAwardDatas"].dump(), R"([{"m_iLevel":1,"m_eStat":1}])");

    // Broken UTF-8 in a nickname still saves.
    r->m_sNickName = "bad\xC3";
    // 0xC3 opens a two-byte sequence that never ends. The JSON library's default dump throws on
    // such text, so saving has to replace the bad byte; EF BF BD below is the UTF-8 form of the
    // replacement character U+FFFD.
    EXPECT_NO_THROW(LocalGameData::SaveData(*r));
    EXPECT_NE(Stored().find("bad\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(LocalGameDataTest, RoundTripKeepsEveryStoredField) {
    auto r = LocalGameData::Create();
    r->_CurLocalization = 2;
    r->m_bPrivacyPolicyIsAgree = true;
    r->m_sNickName = "名字 \"quoted\"";
    r->m_iGoldValue = 1234;
    r->m_iUserLevel = 7;
    r->m_bIsFinish = true;
    r->m_oTaskDatas[2].m_iCompleteCount = 5;
    r->m_oTaskDatas[2].m_bReceived = true;
    r->AddLevelAwardData({7, RECEIVED_STAT}, false, false);
    auto back = LocalGameData::FromJsonText(r->ToJsonText());
    EXPECT_EQ(back->ToJsonText(), r->ToJsonText());
    // The lookup by level is not part of the text, so comparing texts can't cover it; reading has
    // to rebuild it from the award list.
    EXPECT_EQ(back->LevelAwardDatas().at(7)->m_eStat, RECEIVED_STAT);
}

TEST_F(LocalGameDataTest, StoredTextOfEveryFieldReadsAndWritesBackByteForByte) {
    // A stored record with a value off its default in every member, as saves write it.
    const std::string stored =
        R"({"_CurLocalization":3,"m_bPrivacyPolicyIsAgree":true,"m_sNickName":"名字 \"q\"",)"
        R"("m_sUserID":"4321","m_iEnergyValue":42,"m_sLastEnergyUpdateTime":"2026-03-09 08:01:02",)"
        R"("m_iGoldValue":98765,"m_sTreasureOpenTime":"2026-03-09 08:03:04",)"
        R"("m_iTreasureOpenCount":2,"m_iTreasureDeltaTime":-5,"m_bTreasureCanOpen":true,)"
        R"("m_iUserLevel":9,"m_iStarCount":17,"m_iNeedStarCount":30,"m_iLotteryCount":3,)"
        R"("m_sLastLotteryTime":"2026-03-09 08:05:06","m_iFreeBuyEnergyCount":2,)"
        R"("m_sFreeBuyEnergyTime":"2026-03-09 08:07:08","m_iFreeBuyShakePropCount":0,)"
        R"("m_sFreeBuyShakePropTime":"2026-03-09 08:09:10","m_iFreeBuyMagnifyingPropCount":3,)"
        R"("m_sFreeBuyMagnifyingPropTime":"2026-03-09 08:11:12",)"
        R"("m_iFreeBuyTimeFreezePropCount":4,"m_sFreeBuyTimeFreezePropTime":"2026-03-09 08:13:14",)"
        R"("m_iGameLevel":12,"m_iShakePropCount":5,"m_iMagnifyingPropCount":6,)"
        R"("m_iTimeFreezePropCount":7,"m_oTaskDatas":[)"
        R"({"m_eTaskType":2,"m_eAwardType":4,"m_iCount":3,"m_iAwardCount":1,"m_iCompleteCount":2,)"
        R"("m_iID":1005,"m_bReceived":true,"m_bCompleted":true},)"
        R"({"m_eTaskType":5,"m_eAwardType":3,"m_iCount":8,"m_iAwardCount":320,)"
        R"("m_iCompleteCount":0,"m_iID":1003,"m_bReceived":false,"m_bCompleted":false}],)"
        R"("m_sTaskDataUpdateTime":"2026-03-09 08:15:16","m_bBgMusicSwitch":false,)"
        R"("m_bActionMusicSwitch":false,"m_bIsFinish":true,)"
        R"("m_lLevelAwardDatas":[{"m_iLevel":3,"m_eStat":2},{"m_iLevel":1,"m_eStat":0}]})";
    // Reading must not repair anything: the countdown of -5, the day-old stamps and the missing
    // award entries below user level 9 all come back unchanged. Those corrections belong to
    // LoadData.
    auto r = LocalGameData::FromJsonText(stored);
    EXPECT_EQ(r->ToJsonText(), stored);
    EXPECT_EQ(r->m_oTaskDatas.size(), 2u);
    // The entry for level 3 comes first in this list, so a position in the vector says nothing
    // about the level; the lookup must go by m_iLevel.
    EXPECT_EQ(r->LevelAwardDatas().at(3)->m_eStat, RECEIVED_STAT);
    EXPECT_EQ(r->LevelAwardDatas().size(), 2u);
}

// ---- loading ----

struct LoadCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // The wall clock at the moment of loading; it may lie before the save, as after a player sets
    // the clock back.
    engine::LocalDateTime loadAt;
    int treasureDelta;  // stored countdown at the save (saved at 2026-03-10 12:00:00)
    // Seconds left after loading; a case that expects 0 here also expects the chest to be
    // openable.
    int expectDelta;
    bool expectCanOpen;
    bool expectNewDay;  // daily counters and tasks start again
};

// WithParamInterface adds GetParam to the existing fixture; deriving from TestWithParam instead
// would bring in a second Test base.
class LoadTest : public DataTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, DailyCountersAndChest) {
    const LoadCase& c = GetParam();
    auto saved = LocalGameData::Create();
    saved->m_iTreasureDeltaTime = c.treasureDelta;
    // The counters are set to values that differ from those of a new day, so a kept counter and a
    // reset one can't be confused in the checks below.
    saved->m_iTreasureOpenCount = 2;
    saved->m_iLotteryCount = 3;
    saved->m_iFreeBuyEnergyCount = 2;
    saved->m_iFreeBuyShakePropCount = 4;
    saved->m_iFreeBuyMagnifyingPropCount = 3;
    saved->m_iFreeBuyTimeFreezePropCount = 2;
    saved->m_oTaskDatas[0].m_iCompleteCount = 1;
    saved->m_oTaskDatas[0].m_bCompleted = true;
    // Saved before the clock moves, so the stamps in the store stay at 12:00:00 and the load sees
    // the time between.
    LocalGameData::SaveData(*saved);

    clock().SetWallClockLocal(c.loadAt);
    auto r = LocalGameData::LoadData();
    EXPECT_EQ(r->m_iTreasureDeltaTime, c.expectDelta);
    EXPECT_EQ(r->m_bTreasureCanOpen, c.expectCanOpen);
    // The stamp moves to the load time in every case, even when the clock went back. Otherwise the
    // next load would subtract the same seconds again.
    EXPECT_EQ(r->m_sTreasureOpenTime, GameTime::Format(c.loadAt));
    if (c.expectNewDay) {
        EXPECT_EQ(r->m_iTreasureOpenCount, 0);
        EXPECT_EQ(r->m_iLotteryCount, 0);
        EXPECT_EQ(r->m_iFreeBuyEnergyCount, 0);
        // The three props start a day with a count of 1, while energy, the lottery and chest
        // openings start at 0.
        EXPECT_EQ(r->m_iFreeBuyShakePropCount, 1);
        EXPECT_EQ(r->m_iFreeBuyMagnifyingPropCount, 1);
        EXPECT_EQ(r->m_iFreeBuyTimeFreezePropCount, 1);
        EXPECT_EQ(r->m_oTaskDatas[0].m_iCompleteCount, 0);
        EXPECT_EQ(r->m_sLastLotteryTime, GameTime::Format(c.loadAt));
        EXPECT_EQ(r->m_sTaskDataUpdateTime, GameTime::Format(c.loadAt));
    } else {
        EXPECT_EQ(r->m_iTreasureOpenCount, 2);
        EXPECT_EQ(r->m_iLotteryCount, 3);
        EXPECT_EQ(r->m_iFreeBuyEnergyCount, 2);
        EXPECT_EQ(r->m_iFreeBuyShakePropCount, 4);
        EXPECT_EQ(r->m_iFreeBuyMagnifyingPropCount, 3);
        EXPECT_EQ(r->m_iFreeBuyTimeFreezePropCount, 2);
        EXPECT_EQ(r->m_oTaskDatas[0].m_iCompleteCount, 1);
        // Without a new day the lottery stamp stays at the old time; only the chest's stamp moves
        // on each load.
        EXPECT_EQ(r->m_sLastLotteryTime, "2026-03-10 12:00:00");
    }
    // The repaired record is what is stored now.
    EXPECT_EQ(Stored(), r->ToJsonText());
}

// Within a day the elapsed seconds come off the stored countdown: 28800 - 600 = 28200, with a
// floor of 0. On another date the stored value is ignored and a full cooldown of 28800 runs from
// midnight: at 07:00, 25200 s have passed and 3600 remain; at 09:30, 34200 s have passed, so the
// chest is open. A clock set back a day follows the same rule: 01:00 gives 28800 - 3600 = 25200,
// whatever the 5000 stored.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoadTest,
    ::testing::Values(
        LoadCase{"SameDayTenMinutesLater", {2026, 3, 10, 12, 10, 0}, 28800, 28200, false, false},
        LoadCase{"SameDayCountdownRunsOut", {2026, 3, 10, 12, 10, 0}, 100, 0, true, false},
        LoadCase{"NextDayBeforeEight", {2026, 3, 11, 7, 0, 0}, 28800, 3600, false, true},
        LoadCase{"NextDayAfterEight", {2026, 3, 11, 9, 30, 0}, 28800, 0, true, true},
        LoadCase{"NewYearsDay", {2027, 1, 1, 0, 0, 30}, 28800, 28770, false, true},
        // Same day number one year later is a new day.
        LoadCase{"ExactlyOneYearLater", {2027, 3, 10, 12, 0, 0}, 28800, 0, true, true},
        // Clock set back within the day: the countdown does not grow.
        LoadCase{"ClockSetBackSameDay", {2026, 3, 10, 11, 0, 0}, 5000, 5000, false, false},
        LoadCase{
            "ClockSetBackAtAFullCooldown", {2026, 3, 10, 11, 0, 0}, 28800, 28800, false, false},
        // A stored countdown past the cooldown is repaired to the cooldown at load; the ten
        // minutes since its stamp then count as usual.
        LoadCase{
            "StoredCountdownPastTheCooldown", {2026, 3, 10, 12, 10, 0}, 40000, 28200, false, false},
        LoadCase{"ClockSetBackADay", {2026, 3, 9, 1, 0, 0}, 5000, 25200, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The load is on the day of the save, so readable stamps would have kept the counters; the resets
// below come from the unreadable text alone.
TEST_F(LocalGameDataTest, UnreadableDateTimesResetDailyCountersAndCountAsNowForTheChest) {
    auto saved = LocalGameData::Create();
    saved->m_iTreasureDeltaTime = 5000;
    saved->m_iLotteryCount = 3;
    saved->m_iFreeBuyShakePropCount = 4;
    saved->m_sTreasureOpenTime = "10/03/2026 12:00";
    saved->m_sLastLotteryTime = "yesterday";
    saved->m_sFreeBuyShakePropTime = "";
    saved->m_sTaskDataUpdateTime = "2026-02-30 12:00:00";  // no such date
    saved->m_oTaskDatas[0].m_iCompleteCount = 1;
    LocalGameData::SaveData(*saved);

    SetLocal(2026, 3, 10, 12, 30);
    engine::log::Capture log;
    auto r = LocalGameData::LoadData();
    // Half an hour has passed, which would leave 3200 with a readable stamp. An unreadable one
    // counts as now, so nothing is subtracted and the player gains no time from it.
    EXPECT_EQ(r->m_iTreasureDeltaTime, 5000);
    EXPECT_EQ(r->m_sTreasureOpenTime, "2026-03-10 12:30:00");
    EXPECT_EQ(r->m_iLotteryCount, 0);
    EXPECT_EQ(r->m_iFreeBuyShakePropCount, 1);
    EXPECT_EQ(r->m_oTaskDatas[0].m_iCompleteCount, 0);
    EXPECT_TRUE(log.Contains("m_sTreasureOpenTime '10/03/2026 12:00' is not a date-time"));
    EXPECT_TRUE(log.Contains("m_sLastLotteryTime 'yesterday' is not a date-time"));
}

TEST_F(LocalGameDataTest, AbsentOrEmptyStoredTextGivesANewRecord) {
    EXPECT_EQ(Settings::GetString(LocalGameData::m_sSaveKey, ""), "");
    // The texts can be compared whole because the clock stands still, so both records carry the
    // same stamps.
    EXPECT_EQ(LocalGameData::LoadData()->ToJsonText(), LocalGameData::Create()->ToJsonText());
    Settings::SetString(LocalGameData::m_sSaveKey, "");
    EXPECT_EQ(LocalGameData::LoadData()->ToJsonText(), LocalGameData::Create()->ToJsonText());
}

TEST_F(LocalGameDataTest, StoredTextWithMissingWrongOrUnknownMembers) {
    // Each member fails in its own way, and one bad member must not cost the player the good ones:
    // gold and nickname still load.
    Settings::SetString(
        LocalGameData::m_sSaveKey,
        R"({"m_iGoldValue":555,"m_iEnergyValue":"abc","m_bIsFinish":1,"m_iGameLevel":7.0,)"
        R"("m_iStarCount":9999999999,"m_oTaskDatas":null,"somethingElse":[1,2],"m_sNickName":"Ann"})");
    engine::log::Capture log;
    auto r = LocalGameData::LoadData();
    EXPECT_EQ(r->m_iGoldValue, 555);
    EXPECT_EQ(r->m_sNickName, "Ann");
    // A number written as 7.0 has a whole value and is accepted as 7.
    EXPECT_EQ(r->m_iGameLevel, 7);
    EXPECT_EQ(r->m_iEnergyValue, 100);
    // The number 1 is not taken for true; the field keeps its default.
    EXPECT_FALSE(r->m_bIsFinish);
    // 9999999999 does not fit 32 bits. It falls back to the default 0 instead of being cut down to
    // 1410065407.
    EXPECT_EQ(r->m_iStarCount, 0);
    // A null list leaves the six default tasks in place rather than emptying them.
    EXPECT_EQ(r->m_oTaskDatas.size(), 6u);
    EXPECT_TRUE(log.Contains("m_iEnergyValue is not a 32-bit integer"));
}

// Recovery goes in steps: the unreadable text is kept under a separate key, whatever members can
// still be read are laid over the last good copy, and without such a copy a new record is used.
TEST_F(LocalGameDataTest, UnreadableStoredRecordIsKeptAsideAndTheLastGoodCopyUsed) {
    // First a good load, which leaves a copy of the record it loaded.
    auto good = LocalGameData::Create();
    good->m_iGoldValue = 777;
    LocalGameData::SaveData(*good);
    ASSERT_EQ(LocalGameData::LoadData()->m_iGoldValue, 777);

    // The text breaks off after a key with no value, as a cut-off write would leave it; the gold
    // member before the break is still complete.
    Settings::SetString(LocalGameData::m_sSaveKey, "{\"m_iGoldValue\":12,\"m_iShakePropCount\"");
    engine::log::Capture log;
    auto r = LocalGameData::LoadData();
    // What the broken text still says is taken over the good copy.
    EXPECT_EQ(r->m_iGoldValue, 12);
    EXPECT_TRUE(log.Contains("not valid JSON"));
    // The key is found by its prefix, since the part after it is not fixed here.
    std::string asideKey;
    for (const std::string& k : Settings::Keys())
        if (k.rfind("GameData_Unreadable_", 0) == 0)
            asideKey = k;
    ASSERT_FALSE(asideKey.empty());
    EXPECT_EQ(Settings::GetString(asideKey), "{\"m_iGoldValue\":12,\"m_iShakePropCount\"");
    EXPECT_EQ(nlohmann::json::parse(Stored())["m_iGoldValue"], 12);

    // Nothing of the text readable: the good copy as it is.
    Settings::SetString(LocalGameData::m_sSaveKey, "garbage");
    // The copy now holds 12, not 777: the recovered load before this one became the last good copy
    // in its turn.
    EXPECT_EQ(LocalGameData::LoadData()->m_iGoldValue, 12);

    // No good copy either: a new record, and the game goes on.
    Settings::DeleteKey(LocalGameData::LastGoodKey());
    // This is valid JSON but not an object, so it holds no members to read and is handled like
    // broken text.
    Settings::SetString(LocalGameData::m_sSaveKey, "[1,2,3]");
    EXPECT_EQ(LocalGameData::LoadData()->m_iGoldValue, 100);
}

TEST_F(LocalGameDataTest, LoadAddsMissingAwardEntriesUpToTheUserLevel) {
    auto saved = LocalGameData::Create();
    saved->m_iUserLevel = 5;
    // Marked as collected so the test shows that filling the gaps leaves existing entries alone;
    // resetting it would let the player collect the award twice.
    saved->m_lLevelAwardDatas[0].m_eStat = RECEIVED_STAT;
    LocalGameData::SaveData(*saved);
    auto r = LocalGameData::LoadData();
    ASSERT_EQ(r->m_lLevelAwardDatas.size(), 5u);
    EXPECT_EQ(r->m_lLevelAwardDatas[0], (LevelAwardStatData{1, RECEIVED_STAT}));
    for (int level = 2; level <= 5; ++level) {
        EXPECT_EQ(r->m_lLevelAwardDatas[level - 1], (LevelAwardStatData{level, CAN_RECEIVE_STAT}));
        // Adding four entries can move the vector's storage, so this catches a lookup still
        // pointing at the old place.
        EXPECT_EQ(r->LevelAwardDatas().at(level), &r->m_lLevelAwardDatas[level - 1]);
    }
}

TEST_F(LocalGameDataTest, InstanceLoadsOnceAndCanBeReplaced) {
    auto saved = LocalGameData::Create();
    saved->m_iGoldValue = 321;
    LocalGameData::SaveData(*saved);
    LocalGameData& a = LocalGameData::Instance();
    EXPECT_EQ(a.m_iGoldValue, 321);
    EXPECT_EQ(&LocalGameData::Instance(), &a);

    auto other = LocalGameData::Create();
    // The reference a may be dead from here on, as the instance it named has been replaced.
    LocalGameData::SetInstance(other);
    EXPECT_EQ(&LocalGameData::Instance(), other.get());

    // A restart: the record comes back from the store.
    LocalGameData::Instance().UpdateItemData(GOLD_TYPE, 5);
    m_oWorld.ReopenSettings();
    // Drops the record in memory so that the next Instance() call loads; without this the check
    // would just read the old object.
    LocalGameData::SetInstance(nullptr);
    EXPECT_EQ(LocalGameData::Instance().m_iGoldValue, 105);
}

}  // namespace
}  // namespace game::testing

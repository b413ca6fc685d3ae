/*
 * Checks the rules by which the player record changes: energy, items, the star ladder, the chest
 * countdown, tasks, free counts, the lottery and level rewards. A typical test puts the record
 * into a known state by writing its fields, clears the stored text and the publication count,
 * calls one method, and then looks at the result, the fields, the stored text and the count.
 * Clearing comes after the first access to the record, so that loading it is not mistaken for an
 * effect of the method. Energy and chest rules run from tables whose times are seconds before the
 * fixed clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/GameDataHooks.h"
#include "data/GameTime.h"
#include "data/LocalGameData.h"
#include "engine/log/Log.h"
#include "tests/data/DataFixture.h"

namespace game::testing {
namespace {

class EconomyTest : public DataTest {
protected:
    // Asks for the Instance on each call instead of keeping a reference. After
    // SetInstance(nullptr) the next R() loads the record from its stored text, which is how the
    // tests imitate a restart.
    LocalGameData& R() { return LocalGameData::Instance(); }
};

// One call of UpdateEnergy: the state before it, the offset passed in, and the state and result
// after it.
struct EnergyCase {
    const char* name;
    int energy;
    int64_t lastAgo;  // seconds before now of m_sLastEnergyUpdateTime; negative: in the future
    int offset;
    int expectEnergy;
    // In the rows that spend energy this is a whole period of 300 seconds; in the others it is the
    // part of a period left after the catch-up, or 0 when the stamp lies in the future.
    int expectResult;
    // 0 means the stamp was moved to now; the same number as lastAgo means it was left alone.
    int64_t expectLastAgo;
};

class EnergyTest : public EconomyTest, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(EnergyTest, UpdateEnergy) {
    const EnergyCase& c = GetParam();
    R().m_iEnergyValue = c.energy;
    R().m_sLastEnergyUpdateTime = Ago(c.lastAgo);
    // R() has loaded the record by now, so a stored text or a publication seen below comes from
    // UpdateEnergy.
    ForgetStored();
    m_iPublished = 0;
    EXPECT_EQ(R().UpdateEnergy(c.offset, true), c.expectResult);
    EXPECT_EQ(R().m_iEnergyValue, c.expectEnergy);
    EXPECT_EQ(R().m_sLastEnergyUpdateTime, Ago(c.expectLastAgo));
    EXPECT_EQ(m_iPublished, 1);
    // Equal texts show that the save came after the last change to the record, not merely that
    // there was one.
    EXPECT_EQ(Stored(), R().ToJsonText());
}

// One point returns every 300 seconds. From 90 points and 1000 seconds, 3 points use up 900
// seconds and the stamp stays 100 seconds back, so the started period is not lost. Ten years would
// be 1051200 points and stop at 100. Spending from full moves the stamp to now, since the time
// spent at full must not count towards the next point.
INSTANTIATE_TEST_SUITE_P(
    Rules, EnergyTest,
    ::testing::Values(EnergyCase{"SpendFromFullStartsThePeriod", 100, 50, -10, 90, 300, 0},
                      EnergyCase{"SpendBelowFullKeepsThePeriod", 50, 50, -10, 40, 300, 50},
                      EnergyCase{"SpendNeverBelowZero", 5, 50, -10, 0, 300, 50},
                      EnergyCase{"CatchUpCarriesTheUnfinishedPeriod", 90, 1000, 0, 93, 100, 100},
                      EnergyCase{"CatchUpCapsAtFull", 99, 36000, 0, 100, 0, 0},
                      EnergyCase{"CatchUpThenAddCapsAtFull", 90, 1000, 20, 100, 100, 100},
                      EnergyCase{"CatchUpAfterYears", 0, 10LL * 86400 * 365, 0, 100, 0, 0},
                      // The clock was set back: no loss, and the period restarts now.
                      EnergyCase{"LastUpdateInTheFuture", 90, -1000, 0, 90, 0, 0},
                      EnergyCase{"LastUpdateInTheFutureThenAdd", 90, -1000, 5, 95, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A stamp that cannot be parsed is treated as now: no points are gained, and a readable stamp
// replaces it, so the next catch-up works again.
TEST_F(EconomyTest, EnergyWithUnreadableTimeCountsFromNow) {
    R().m_iEnergyValue = 50;
    R().m_sLastEnergyUpdateTime = "garbage";
    EXPECT_EQ(R().UpdateEnergy(0, false), 0);
    EXPECT_EQ(R().m_iEnergyValue, 50);
    EXPECT_EQ(R().m_sLastEnergyUpdateTime, GameTime::NowText());
}

TEST_F(EconomyTest, EnergyDoesNotSaveUnlessAsked) {
    // Loads the record first; otherwise the load would happen after ForgetStored, and anything it
    // stored would look like a save by UpdateEnergy.
    R();
    ForgetStored();
    R().UpdateEnergy(-10, false);
    EXPECT_FALSE(Saved());
}

TEST_F(EconomyTest, UpdateItemDataKindsAndBounds) {
    struct Case {
        ItemType type;
        int count;
        int expect;
        int32_t LocalGameData::*field;
    };
    // The rows run in order on one record, so each starts where the row before it for the same
    // field ended. Energy goes 100, 70, 95, 100 and 0, where 95 plus 10 is cut to 100. Game level
    // has no upper bound here: 2 plus 200 gives 202.
    const Case cases[] = {
        {GOLD_TYPE, 50, 150, &LocalGameData::m_iGoldValue},
        {GOLD_TYPE, -1000, 0, &LocalGameData::m_iGoldValue},
        {SHAKE_PROP_TYPE, 2, 3, &LocalGameData::m_iShakePropCount},
        {SHAKE_PROP_TYPE, -5, 0, &LocalGameData::m_iShakePropCount},
        {TIME_FREEZE_PROP_TYPE, -1, 0, &LocalGameData::m_iTimeFreezePropCount},
        {MAGNIFYING_PROP_TYPE, 4, 5, &LocalGameData::m_iMagnifyingPropCount},
        {ENERGY_TYPE, -30, 70, &LocalGameData::m_iEnergyValue},
        {ENERGY_TYPE, 25, 95, &LocalGameData::m_iEnergyValue},
        {ENERGY_TYPE, 10, 100, &LocalGameData::m_iEnergyValue},
        {ENERGY_TYPE, -500, 0, &LocalGameData::m_iEnergyValue},
        {LEVEL_TYPE, 1, 2, &LocalGameData::m_iGameLevel},
        {LEVEL_TYPE, 200, 202, &LocalGameData::m_iGameLevel},
    };
    const std::string energyTime = R().m_sLastEnergyUpdateTime;
    // An hour is worth 12 points to UpdateEnergy. Moving the clock makes a catch-up, or a new
    // stamp, visible if UpdateItemData caused one.
    clock().AdvanceWall(std::chrono::seconds(3600));
    for (const Case& c : cases) {
        ForgetStored();
        m_iPublished = 0;
        EXPECT_EQ(R().UpdateItemData(c.type, c.count), c.expect) << c.type << " " << c.count;
        EXPECT_EQ(R().*c.field, c.expect);
        EXPECT_EQ(m_iPublished, 1);
        EXPECT_EQ(Stored(), R().ToJsonText());
    }
    EXPECT_EQ(R().m_sLastEnergyUpdateTime, energyTime)
        << "item energy neither catches up nor moves the period";

    // No kind: nothing changes, but the record is still published and saved.
    const std::string before = R().ToJsonText();
    ForgetStored();
    m_iPublished = 0;
    // OVER and a number outside the enum take the same path and return 0, which here does not mean
    // an item count of zero.
    EXPECT_EQ(R().UpdateItemData(OVER, 5), 0);
    EXPECT_EQ(R().UpdateItemData(static_cast<ItemType>(42), 5), 0);
    EXPECT_EQ(m_iPublished, 2);
    EXPECT_EQ(Stored(), before);
}

TEST_F(EconomyTest, StarLadderClimbsWhileTheStarsCoverEachLevel) {
    // starNum of level L is 20 + L here.
    R().m_iStarCount = 15;
    // For stars the result is the number left after climbing, not the number collected. The record
    // needs 20 on level 1, so 15 plus 50 leaves 45 on level 2, and reaching a level takes exactly
    // its cost: 23 of 23 still climbs.
    EXPECT_EQ(R().UpdateItemData(STAR_TYPE, 50), 0);
    // 65 → level 2 (45 left, needs 22) → level 3 (23 left, needs 23) → level 4 (0 left, needs 24)
    EXPECT_EQ(R().m_iUserLevel, 4);
    EXPECT_EQ(R().m_iStarCount, 0);
    EXPECT_EQ(R().m_iNeedStarCount, 24);
    // The new record already has the entry for level 1; the three levels climbed add one each.
    ASSERT_EQ(R().m_lLevelAwardDatas.size(), 4u);
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(R().LevelAwardDatas().at(level)->m_eStat, CAN_RECEIVE_STAT) << level;

    // A claimed reward that is reached again (after the debug page) becomes claimable again.
    R().m_lLevelAwardDatas.push_back({5, RECEIVED_STAT});
    // The entry was pushed into the vector directly, past the index. This call passes the same
    // level without replacing, and the size of 5 at the end shows that no second entry for it
    // appears.
    R().AddLevelAwardData({5, RECEIVED_STAT}, false, false);
    // 24 is just what level 4 needs, so the ladder stops at level 5 with nothing left.
    EXPECT_EQ(R().UpdateItemData(STAR_TYPE, 24), 0);
    EXPECT_EQ(R().m_iUserLevel, 5);
    EXPECT_EQ(R().LevelAwardDatas().at(5)->m_eStat, CAN_RECEIVE_STAT);
    EXPECT_EQ(R().m_lLevelAwardDatas.size(), 5u);
}

TEST_F(EconomyTest, StarLadderEndsAtLevelOneHundred) {
    R().m_iUserLevel = 100;
    R().m_iNeedStarCount = 120;
    R().m_iStarCount = 100;
    // The 130 stars cover the 120 needed, but there is no level above 100. The stars are kept
    // instead of spent, the need stays 120, and the record is marked finished with a reward entry
    // for level 101.
    EXPECT_EQ(R().UpdateItemData(STAR_TYPE, 30), 130);
    EXPECT_EQ(R().m_iUserLevel, 100);
    EXPECT_TRUE(R().m_bIsFinish);
    EXPECT_EQ(R().m_iStarCount, 130);
    EXPECT_EQ(R().m_iNeedStarCount, 120);
    // Checked first because at() below throws when the entry is missing.
    ASSERT_TRUE(R().LevelAwardDatas().contains(101));
    EXPECT_EQ(R().LevelAwardDatas().at(101)->m_eStat, CAN_RECEIVE_STAT);

    EXPECT_EQ(R().UpdateItemData(STAR_TYPE, 500), 630);
    EXPECT_EQ(R().m_iUserLevel, 100);
    // The second update covers the need again, so this makes sure that the level-101 entry is not
    // added twice.
    EXPECT_EQ(std::count_if(R().m_lLevelAwardDatas.begin(), R().m_lLevelAwardDatas.end(),
                            [](const LevelAwardStatData& e) { return e.m_iLevel == 101; }),
              1);

    // With every listed reward claimed, the unlisted level-101 entry lights no marker.
    for (LevelAwardStatData& e : R().m_lLevelAwardDatas)
        if (e.m_iLevel <= 100)
            e.m_eStat = RECEIVED_STAT;
    EXPECT_FALSE(R().HasCanReceiveAward());
    // The last argument allows the state of an existing entry to be replaced. A claimable level
    // 100 lights the marker, where the claimable 101 did not.
    R().AddLevelAwardData({100, CAN_RECEIVE_STAT}, false, true);
    EXPECT_TRUE(R().HasCanReceiveAward());

    // The entry of level 101 survives a restart in the index too.
    LocalGameData::SetInstance(nullptr);
    EXPECT_TRUE(R().LevelAwardDatas().contains(101));
    EXPECT_TRUE(R().m_bIsFinish);
}

// The home page's one-second tick: the countdown follows its stamp.
struct ChestTickCase {
    const char* name;
    // Seconds left until the chest can be opened.
    int delta;
    int64_t stampAgo;  // seconds before now; negative: in the future
    int expectDelta;
    int64_t expectStampAgo;
};

class ChestTickTest : public EconomyTest, public ::testing::WithParamInterface<ChestTickCase> {};

// A tick takes the seconds since the stamp off the countdown and moves the stamp to now, so the
// same seconds are not taken twice. It changes the record in memory only and leaves storage to the
// next save.
TEST_P(ChestTickTest, CountsDownFromTheStamp) {
    const ChestTickCase& c = GetParam();
    R().m_iTreasureDeltaTime = c.delta;
    R().m_sTreasureOpenTime = Ago(c.stampAgo);
    ForgetStored();
    R().CatchUpTreasureTime();
    EXPECT_EQ(R().m_iTreasureDeltaTime, c.expectDelta);
    EXPECT_EQ(R().m_sTreasureOpenTime, Ago(c.expectStampAgo));
    EXPECT_FALSE(Saved());
}

// The result is kept between 0 and the cooldown of 28800 seconds: 30 less 90 gives 0, and 40000
// less 10 gives 28800. A stamp in the future takes nothing off. With a stamp of another day the
// tick takes a single second, 500 to 499, whatever the distance.
INSTANTIATE_TEST_SUITE_P(
    Ticks, ChestTickTest,
    ::testing::Values(ChestTickCase{"OneSecond", 3725, 1, 3724, 0},
                      ChestTickCase{"SameSecond", 3725, 0, 3725, 0},
                      ChestTickCase{"AfterAPause", 3725, 600, 3125, 0},
                      ChestTickCase{"RunsOutAtZero", 30, 90, 0, 0},
                      ChestTickCase{"ClockSetBack", 28800, -3600, 28800, 0},
                      ChestTickCase{"NeverPastTheCooldown", 40000, 10, 28800, 0},
                      // Yesterday's stamp stays for the next load's roll-over.
                      ChestTickCase{"StampOfAnotherDay", 500, 86400, 499, 86400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EconomyTest, TicksThenASaveThenASameDayLoadCountTheTimeOnce) {
    R().m_iTreasureDeltaTime = 3725;
    R().m_sTreasureOpenTime = Ago(0);
    for (int i = 0; i < 25; ++i) {
        clock().AdvanceWall(std::chrono::seconds(1));
        R().CatchUpTreasureTime();
    }
    EXPECT_EQ(R().m_iTreasureDeltaTime, 3700);
    // Stores the countdown and its stamp together. The load then takes off only the 100 seconds
    // since the last tick, giving 3600; had the ticks left the stamp at its start, it would take
    // 125 and give 3575.
    R().UpdateItemData(GOLD_TYPE, 1);  // any save
    clock().AdvanceWall(std::chrono::seconds(100));
    LocalGameData::SetInstance(nullptr);
    EXPECT_EQ(R().m_iTreasureDeltaTime, 3600);
}

TEST_F(EconomyTest, StarLadderLeavesTheRecordAloneWhenTheTableFails) {
    // 65 stars pay for level 1, and level 2 needs 22 of the remaining 45, so the climb gets as far
    // as looking up level 3 and fails midway.
    GameDataHooks::SetStarNumSource([](int32_t level) -> int32_t {
        if (level == 3)
            throw std::out_of_range("no level 3");
        return 20 + level;
    });
    R().m_iStarCount = 15;
    const std::string before = R().ToJsonText();
    EXPECT_THROW(R().UpdateItemData(STAR_TYPE, 50), std::out_of_range);
    // The climb must therefore be worked out completely before anything is written to the record.
    // Even the 50 added stars are absent after the exception.
    EXPECT_EQ(R().ToJsonText(), before);
}

TEST_F(EconomyTest, TasksAdvanceByKindAndCapAtTheirCount) {
    auto progress = [&] {
        std::vector<int> out;
        for (const TaskData& t : R().m_oTaskDatas) out.push_back(t.m_iCompleteCount);
        return out;
    };
    ForgetStored();
    m_iPublished = 0;
    EXPECT_EQ(R().UpdateTask(LEVEL_TYPE, 1, true), 0);
    // One call advances all the tasks of its kind; the first three count levels, with goals of 1,
    // 3 and 5.
    EXPECT_EQ(progress(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(R().m_oTaskDatas[0].m_bCompleted);
    EXPECT_FALSE(R().m_oTaskDatas[1].m_bCompleted);
    EXPECT_EQ(m_iPublished, 1);
    EXPECT_EQ(Stored(), R().ToJsonText());

    R().ReceiveTask(1001, true);
    R().UpdateTask(LEVEL_TYPE, 4, true);
    // 1 plus 4 is 5 for all three, cut to each goal. The first task was received before this call
    // and keeps its mark.
    EXPECT_EQ(progress(), (std::vector<int>{1, 3, 5, 0, 0, 0}));
    EXPECT_TRUE(R().m_oTaskDatas[1].m_bCompleted);
    EXPECT_TRUE(R().m_oTaskDatas[0].m_bReceived);
    R().UpdateTask(MAGNIFYING_PROP_TYPE, 1, true);
    R().UpdateTask(SHAKE_PROP_TYPE, 7, true);
    EXPECT_EQ(progress(), (std::vector<int>{1, 3, 5, 1, 0, 3}));

    // A count of 0 (or less) changes nothing and neither publishes nor saves.
    ForgetStored();
    m_iPublished = 0;
    EXPECT_EQ(R().UpdateTask(LEVEL_TYPE, 0, true), 0);
    EXPECT_EQ(R().UpdateTask(LEVEL_TYPE, -3, true), 0);
    EXPECT_EQ(progress(), (std::vector<int>{1, 3, 5, 1, 0, 3}));
    EXPECT_EQ(m_iPublished, 0);
    EXPECT_FALSE(Saved());
}

TEST_F(EconomyTest, ReceiveTask) {
    m_iPublished = 0;
    // Receiving does not depend on progress: this task is at 0 and is marked all the same. The
    // result is 1 for a known id, while an unknown one gives 0 and a log line and publishes
    // nothing.
    EXPECT_EQ(R().ReceiveTask(1004, false), 1);
    EXPECT_TRUE(R().m_oTaskDatas[3].m_bReceived);
    EXPECT_EQ(m_iPublished, 1);

    engine::log::Capture log;
    EXPECT_EQ(R().ReceiveTask(4242, true), 0);
    EXPECT_TRUE(log.Contains("no task 4242"));
    EXPECT_EQ(m_iPublished, 1);
}

TEST_F(EconomyTest, FreeCountsLotteryAndChest) {
    // Ties each kind to its own counter and time stamp, so a mix-up between two kinds shows as a
    // wrong field.
    struct Case {
        ItemType type;
        int32_t LocalGameData::*count;
        std::string LocalGameData::*time;
    };
    const Case cases[] = {
        {SHAKE_PROP_TYPE, &LocalGameData::m_iFreeBuyShakePropCount,
         &LocalGameData::m_sFreeBuyShakePropTime},
        {TIME_FREEZE_PROP_TYPE, &LocalGameData::m_iFreeBuyTimeFreezePropCount,
         &LocalGameData::m_sFreeBuyTimeFreezePropTime},
        {MAGNIFYING_PROP_TYPE, &LocalGameData::m_iFreeBuyMagnifyingPropCount,
         &LocalGameData::m_sFreeBuyMagnifyingPropTime},
        {ENERGY_TYPE, &LocalGameData::m_iFreeBuyEnergyCount, &LocalGameData::m_sFreeBuyEnergyTime},
    };
    // Moves now to 12:01:30, so a stamp written by the calls below differs from one made when the
    // record was created.
    clock().AdvanceWall(std::chrono::seconds(90));
    for (const Case& c : cases) {
        int before = R().*c.count;
        EXPECT_EQ(R().GetFreeCountForProp(c.type), before);
        ForgetStored();
        EXPECT_EQ(R().UpdateFreeCountForProp(c.type, 2, false), before + 2);
        // The last argument decides about saving only; the count and the stamp change either way.
        EXPECT_FALSE(Saved());
        EXPECT_EQ(R().GetFreeCountForProp(c.type), before + 2);
        EXPECT_EQ(R().*c.time, "2026-03-10 12:01:30");
        EXPECT_EQ(R().UpdateFreeCountForProp(c.type, 1, true), before + 3);
        EXPECT_TRUE(Saved());
    }
    EXPECT_EQ(R().GetFreeCountForProp(GOLD_TYPE), 0);
    ForgetStored();
    // A kind without a free count changes nothing and returns 0, yet a requested save is still
    // carried out.
    EXPECT_EQ(R().UpdateFreeCountForProp(LEVEL_TYPE, 3, true), 0);
    EXPECT_TRUE(Saved());

    EXPECT_EQ(R().UpdateLottery(1, false), 1);
    EXPECT_EQ(R().UpdateLottery(2, true), 3);
    EXPECT_EQ(R().m_sLastLotteryTime, "2026-03-10 12:01:30");

    R().m_bTreasureCanOpen = true;
    R().m_iTreasureDeltaTime = 0;
    ForgetStored();
    m_iPublished = 0;
    // Opening the chest closes it, counts the opening, starts the cooldown of 28800 seconds (8
    // hours) from now and saves, but does not publish, so subscribers are not told.
    R().UpdateTreasureTime();
    EXPECT_FALSE(R().m_bTreasureCanOpen);
    EXPECT_EQ(R().m_iTreasureOpenCount, 1);
    EXPECT_EQ(R().m_iTreasureDeltaTime, 28800);
    EXPECT_EQ(R().m_sTreasureOpenTime, "2026-03-10 12:01:30");
    EXPECT_EQ(Stored(), R().ToJsonText());
    EXPECT_EQ(m_iPublished, 0);

    EXPECT_EQ(R().GetPropCount(SHAKE_PROP_TYPE), 1);
    // Energy is not a prop, so the answer is 0 even though the record has energy.
    EXPECT_EQ(R().GetPropCount(ENERGY_TYPE), 0);
}

TEST_F(EconomyTest, AwardEntriesNicknameSwitchesAndDebugRebuild) {
    R().AddLevelAwardData({1, RECEIVED_STAT}, false, false);
    EXPECT_EQ(R().LevelAwardDatas().at(1)->m_eStat, CAN_RECEIVE_STAT)
        << "no replace keeps the state";
    R().AddLevelAwardData({1, RECEIVED_STAT}, false, true);
    EXPECT_EQ(R().m_lLevelAwardDatas[0].m_eStat, RECEIVED_STAT);
    EXPECT_FALSE(R().HasCanReceiveAward());

    ForgetStored();
    m_iPublished = 0;
    // A new nickname is published as well as saved. The two sound switches below are only saved,
    // so the count stays at 1.
    R().UpdateNickName("Mia");
    EXPECT_EQ(m_iPublished, 1);
    EXPECT_TRUE(Saved());
    ForgetStored();
    R().UpdateBgMusic(false);
    EXPECT_TRUE(Saved());
    ForgetStored();
    R().UpdateActionMusic(false);
    EXPECT_EQ(Stored(), R().ToJsonText());
    EXPECT_EQ(m_iPublished, 1);
    EXPECT_FALSE(R().m_bBgMusicSwitch || R().m_bActionMusicSwitch);

    // The debug page's rebuild on a record of its own: every level up to the current one is
    // claimable again and that record becomes the Instance.
    auto mine = LocalGameData::Create();
    mine->m_iUserLevel = 3;
    // A claimed entry, to show that the rebuild resets existing entries and does not just add the
    // missing ones.
    mine->m_lLevelAwardDatas[0].m_eStat = RECEIVED_STAT;
    mine->TestOfUpdateData();
    EXPECT_EQ(&LocalGameData::Instance(), mine.get());
    ASSERT_EQ(mine->m_lLevelAwardDatas.size(), 3u);
    EXPECT_TRUE(
        std::all_of(mine->m_lLevelAwardDatas.begin(), mine->m_lLevelAwardDatas.end(),
                    [](const LevelAwardStatData& e) { return e.m_eStat == CAN_RECEIVE_STAT; }));
    EXPECT_EQ(m_iPublished, 2);
    EXPECT_EQ(Stored(), mine->ToJsonText());
}

TEST_F(EconomyTest, AThrowingSubscriberDoesNotStopOthers) {
    int later = 0;
    // Subscribed before the good one. The exception has to be caught around each single call;
    // caught around the whole round, it would skip the subscribers that follow.
    int bad = GameDataHooks::Subscribe([](LocalGameData&) { throw std::runtime_error("boom"); });
    int good = GameDataHooks::Subscribe([&](LocalGameData&) { ++later; });
    engine::log::Capture log;
    R().UpdateItemData(GOLD_TYPE, 1);
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(log.Contains("boom"));
    GameDataHooks::Unsubscribe(bad);
    // The good subscriber holds a reference to a local variable and the fixture removes only its
    // own subscription, so it has to go before the test returns.
    GameDataHooks::Unsubscribe(good);
}

}  // namespace
}  // namespace game::testing

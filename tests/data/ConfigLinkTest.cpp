// The record and the configuration tables, wired together.

#include <gtest/gtest.h>

#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "data/GameDataHooks.h"
#include "data/LocalGameData.h"
#include "tests/data/DataFixture.h"

namespace game::testing {
namespace {

class ConfigLinkTest : public DataTest {};

// The fixture replaces the star table with its own formula, so ResetSources has to come first or
// this test would check that formula instead of the shipped table.
TEST_F(ConfigLinkTest, TheShippedUserLevelTableCarriesTheWholeLadder) {
    GameDataHooks::ResetSources();  // the configuration's own table
    LocalGameData& r = LocalGameData::Instance();
    // A new record spends 20 stars to leave level 1, so exactly 20 climb one level.
    r.UpdateItemData(STAR_TYPE, 20);
    EXPECT_EQ(r.m_iUserLevel, 2);
    EXPECT_EQ(r.m_iNeedStarCount, ScriptableLoad::UserLevelData().IdDatas().at(2).starNum);
    r.UpdateItemData(STAR_TYPE, 100000000);
    EXPECT_EQ(r.m_iUserLevel, 100);
    EXPECT_TRUE(r.m_bIsFinish);
    // One entry for each of the levels 1 to 100, plus the level-101 entry that finishing the
    // ladder adds.
    EXPECT_EQ(r.m_lLevelAwardDatas.size(), 101u);
}

TEST_F(ConfigLinkTest, TheTextLookupReadsTheLanguageOfTheRecord) {
    LocalGameData::Instance()._CurLocalization = 2;
    EXPECT_EQ(game::CurrentLanguage(), 2);
    game::SetCurrentLanguage(0);
    EXPECT_EQ(LocalGameData::Instance()._CurLocalization, 0);
    // A replaced record is the one read.
    auto other = LocalGameData::Create();
    other->_CurLocalization = 3;
    LocalGameData::SetInstance(other);
    // CurrentLanguage follows whichever record is the Instance now, so it keeps no copy of its
    // own.
    EXPECT_EQ(game::CurrentLanguage(), 3);
}

}  // namespace
}  // namespace game::testing

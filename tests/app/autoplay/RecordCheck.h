#pragma once

// What every stored player record must satisfy, whatever happened to the game before.

#include <gtest/gtest.h>

#include <string>

#include "data/LocalGameData.h"

namespace autoplay_test {

// Failures name `where`. A valid record is stored, reads whole (its fields give back the same
// text) and keeps the economy's bounds.
inline void ExpectValidRecord(const std::string& stored, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(stored.empty()) << "no record stored";
    std::shared_ptr<game::LocalGameData> r;
    try {
        r = game::LocalGameData::FromJsonText(stored);
    } catch (const std::exception& e) {
        FAIL() << "the stored record is not a JSON object: " << e.what();
    }
    EXPECT_EQ(r->ToJsonText(), stored) << "the stored record does not read whole";
    EXPECT_GE(r->m_iEnergyValue, 0);
    EXPECT_LE(r->m_iEnergyValue, game::LocalGameData::kMaxEnergy);
    EXPECT_GE(r->m_iGoldValue, 0);
    EXPECT_GE(r->m_iShakePropCount, 0);
    EXPECT_GE(r->m_iMagnifyingPropCount, 0);
    EXPECT_GE(r->m_iTimeFreezePropCount, 0);
    EXPECT_GE(r->m_iGameLevel, 1);
    EXPECT_LE(r->m_iGameLevel, game::LocalGameData::kLastGameLevel + 1);
}

}  // namespace autoplay_test

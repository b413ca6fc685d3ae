#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/GameDataHooks.h"
#include "data/GameTime.h"
#include "data/LocalGameData.h"
#include "engine/core/Settings.h"
#include "engine/testing/World.h"

namespace game::testing {

// A test world (2026-03-10 12:00:00 local, UTC+8) with no player record loaded yet, a small
// user-level table (starNum = 20 + level) and a count of the record's publications.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalGameData::SetInstance(nullptr);
        GameDataHooks::ResetSources();
        GameDataHooks::SetStarNumSource([](int32_t level) { return 20 + level; });
        m_iSub = GameDataHooks::Subscribe([this](LocalGameData&) { ++m_iPublished; });
    }
    void TearDown() override {
        GameDataHooks::Unsubscribe(m_iSub);
        GameDataHooks::ResetSources();
        LocalGameData::SetInstance(nullptr);
    }

    engine::Clock& clock() { return m_oWorld.clock(); }
    void SetLocal(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
        clock().SetWallClockLocal({y, mo, d, h, mi, s});
    }
    static std::string Stored() {
        return engine::Settings::GetString(LocalGameData::m_sSaveKey, "");
    }
    // Drops the stored record's text so that the next save can be seen.
    static void ForgetStored() { engine::Settings::DeleteKey(LocalGameData::m_sSaveKey); }
    static bool Saved() { return engine::Settings::HasKey(LocalGameData::m_sSaveKey); }
    // A text `seconds` before (negative: after) the clock's now.
    std::string Ago(int64_t seconds) {
        return GameTime::Format(clock().Now() - std::chrono::seconds(seconds));
    }

    engine::testing::World m_oWorld;
    int m_iPublished = 0;
    int m_iSub = 0;
};

}  // namespace game::testing

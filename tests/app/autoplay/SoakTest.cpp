// A short soak: the bot plays levels in one process while the simulated host answers videos at
// random; after every level the stored record is valid and keeps its bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/autoplay/AutoPlay.h"
#include "engine/core/Settings.h"
#include "native/SimulatedHost.h"
#include "tests/app/autoplay/RecordCheck.h"
#include "tests/app/shell/ShellFixture.h"

namespace {

using game::autoplay::AutoPlay;
using game::autoplay::LevelResult;

class Soak : public shell_test::ShellFixture {};

TEST_F(Soak, LevelsInOneProcessKeepTheRecordValid) {
    // The simulated device has the window's screen, as the program gives bot runs.
    game::native::SimHostConfig device;
    device.m_iScreenWidth = 720;
    device.m_iScreenHeight = 1280;
    device.m_iBannerWidth = 720;
    device.m_iBannerHeight = 200;
    game::native::SimulatedHost host(device);
    std::mt19937 random(11);
    const game::native::VideoOutcome outcomes[] = {
        game::native::VideoOutcome::Completed, game::native::VideoOutcome::Skipped,
        game::native::VideoOutcome::NotShown, game::native::VideoOutcome::NeverAnswered};
    auto drawOutcome = [&] { host.config().m_eVideo = outcomes[random() % 4]; };
    drawOutcome();
    std::vector<LevelResult> seen;
    // A careless bot, so that full trays, time-outs and lost levels come up.
    AutoPlay bot(world.runtime(),
                 {.levels = 8,
                  .seed = 3,
                  .videos = true,
                  .out = nullptr,
                  .onLevel =
                      [&](const LevelResult& r) {
                          seen.push_back(r);
                          autoplay_test::ExpectValidRecord(
                              engine::Settings::GetString(game::LocalGameData::m_sSaveKey, ""),
                              "after level " + std::to_string(r.level));
                          drawOutcome();
                      },
                  .misplayPercent = 40});
    bot.Prepare();
    game::app::LaunchStartScene(world.runtime());
    ASSERT_EQ(bot.Run(), 0) << bot.SummaryLine();
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const LevelResult& r) { return !r.won; }))
        << "the soak never reached a lost level";
    // The levels follow the record: a won level moves it on by one, a lost one keeps it.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].level, seen[i - 1].level + (seen[i - 1].won ? 1 : 0)) << i;
    EXPECT_EQ(game::LocalGameData::Instance().m_iGameLevel,
              seen.back().level + (seen.back().won ? 1 : 0));
    // A run without a run file keeps no list of its inputs (it would grow with every level).
    EXPECT_TRUE(bot.run().events.empty());
}

}  // namespace

// Renders every level-end and exit dialog over a running level, in English and Japanese, at the
// reference size and on a tall phone, and saves the pictures for a person to look at.

#include <filesystem>
#include <string>

#include "config/Localization.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "tests/app/shell/ShellFixture.h"
#include "ui/pages/home/HomePageUI.h"
#include "ui/pages/levelend/WinFlowPages.h"

#ifndef TC_TEST_SHOTS_DIR
// Used when the build passes no directory of its own; being relative, it is resolved against the
// working directory of the test run.
#define TC_TEST_SHOTS_DIR "test-shots"
#endif

using namespace game;

namespace {

struct ShotCase {
    const char* lang;
    int language;
    int width, height;
};

// The parameter picks language and picture size, so one test body serves each pair listed in the
// suites at the end.
class LevelEndShot : public shell_test::ShellFixture,
                     public ::testing::WithParamInterface<ShotCase> {};

// Starts the app, enters level 10 from the home page, then opens the dialogs in turn over that one
// running level. A page that fails to open or save ends the run, since the checks are ASSERTs.
TEST_P(LevelEndShot, EveryDialogOverALevel) {
    const ShotCase& c = GetParam();
    engine::RenderSystem::Options opts;
    opts.mode = engine::RenderSystem::Mode::Offscreen;
    opts.width = c.width;
    opts.height = c.height;
    engine::RenderSystem renderer(world.runtime(), opts);
    if (!renderer.ok())
        GTEST_SKIP() << "no GL context here";
    std::filesystem::path dir = std::filesystem::path(TC_TEST_SHOTS_DIR) / "levelend";
    std::filesystem::create_directories(dir);

    LocalGameData::Instance().m_bPrivacyPolicyIsAgree = true;
    LocalGameData::Instance().m_iGameLevel = 10;
    game::app::InstantiateStartScene();
    ASSERT_TRUE(world.RunUntil(
        [&] { return Manager().CurrentView() && Manager().CurrentView()->Name() == "HomePage"; },
        600));
    // Chosen once the home page is up and before the level starts, so the game page and the
    // dialogs are built in this language.
    game::SelectLanguage(c.language);
    auto* home = dynamic_cast<HomePageUI*>(Manager().CurrentView());
    ASSERT_TRUE(home);
    home->startSortButton->Press();
    ASSERT_TRUE(world.RunUntil([&] { return GameSceneManager::m_eGameStat == RUNNING_STAT; }, 600));
    world.Advance(2.0);
    auto* game = dynamic_cast<GamePageUI*>(Manager().CurrentView());
    ASSERT_TRUE(game);

    const char* pages[] = {"SpecialAwardTipPage",     "UnlockNewAssetsPage",  "WinTipPage",
                           "LoseOfFullGridTipPage",   "LoseOfTimeOutTipPage", "LoseTipPage",
                           "ExitCurrentLevelTipPage", "ExitGameTipPage"};
    for (const char* name : pages) {
        // Set again on each turn because opening the win page raises the level by one; without it
        // the later dialogs would be drawn for level 11.
        LocalGameData::Instance().m_iGameLevel = 10;
        UIView* page = ApplicationContext::Instance().GetUIView(std::string("Prefabs/") + name,
                                                                game->Parent());
        ASSERT_TRUE(page) << name;
        // The raw pointer may be stale after half a second of game time, so the page is fetched
        // again through the Ref before it is destroyed.
        engine::Ref<UIView> ref(page);
        // Pages without star numbers fail the cast and keep the texts of their template.
        if (auto* award = dynamic_cast<IStarNumberPage*>(page)) {
            award->SetLevelStars(23);
            award->SetStarNumber(5);
        }
        page->Show();
        world.Advance(0.5);
        ASSERT_TRUE(renderer.RenderFrame(true));
        // For example WinTipPage-en-720x1280.png. Language and size are in the name so that the
        // cases do not overwrite each other's pictures.
        std::string file = std::string(name) + "-" + c.lang + "-" + std::to_string(c.width) + "x" +
                           std::to_string(c.height) + ".png";
        ASSERT_TRUE(renderer.SaveScreenshot(dir / file));
        if (UIView* p = ref.Get())
            p->Destroy();
        // Lets the destroyed dialog leave the canvas before the next one is drawn, or both could
        // end up in one picture.
        world.RunFrames(2);
    }
}

// Gives en720 or ja1080. The height is left out, so two cases in one suite must differ in language
// or width; googletest rejects duplicate names and characters other than letters, digits and
// underscores.
std::string ShotName(const ::testing::TestParamInfo<ShotCase>& info) {
    return std::string(info.param.lang) + std::to_string(info.param.width);
}

// English at the reference size and Japanese on a tall phone run with the tests; the other two
// languages run with scripts/shots.sh (--gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(Sizes, LevelEndShot,
                         ::testing::Values(ShotCase{"en", 0, 720, 1280},
                                           ShotCase{"ja", 2, 1080, 2340}),
                         ShotName);
// googletest skips suites with the DISABLED_ prefix unless asked. These six and the two above make
// up the four languages at both sizes.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Languages, LevelEndShot,
    ::testing::Values(ShotCase{"ja", 2, 720, 1280}, ShotCase{"zh_cn", 1, 720, 1280},
                      ShotCase{"zh_tw", 3, 720, 1280}, ShotCase{"en", 0, 1080, 2340},
                      ShotCase{"zh_cn", 1, 1080, 2340}, ShotCase{"zh_tw", 3, 1080, 2340}),
    ShotName);

}  // namespace

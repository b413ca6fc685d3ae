// Renders the tasks, level-up rewards, claim, feedback and refusal pages off-screen, in English
// and Japanese at 720 x 1280 and 1080 x 2340, over a stand-in of the home page's background,
// and saves the pictures for a person to look at.

#include <filesystem>
#include <string>

#include "app/shell/StartScene.h"
#include "config/ui/SpriteLoad.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "tests/ui/pages/task/TaskPageFixture.h"
#include "ui/pages/levelaward/LevelAwardPageUI.h"
#include "ui/pages/levelaward/LevelAwardReceivePageUI.h"
#include "ui/pages/policy/FeedbackPageUI.h"
#include "ui/pages/task/TaskPageUI.h"

#ifndef TC_TEST_SHOTS_DIR
// Used when the build does not define a folder; being relative, it lands in the directory the test
// is run from.
#define TC_TEST_SHOTS_DIR "test-shots"
#endif

namespace {

using namespace game;

// One language at one screen size. The suffix becomes part of the file name, so it must differ
// between cases or they would overwrite each other's pictures.
struct ShotCase {
    Localization language;
    int width, height;
    const char* suffix;
};

class PagesShot : public page_test::PageFixture, public ::testing::WithParamInterface<ShotCase> {
protected:
    // Runs three frames first so that layout has settled before the picture is taken. "tasks" with
    // the suffix "-ja-tall" is saved as tasks-ja-tall.png. A failed ASSERT leaves just this
    // helper: the test is marked failed but goes on to the next page.
    void Save(engine::RenderSystem& renderer, const std::string& name) {
        world.RunFrames(3);
        ASSERT_TRUE(renderer.RenderFrame(true));
        auto path = std::filesystem::path(TC_TEST_SHOTS_DIR) / (name + GetParam().suffix + ".png");
        ASSERT_TRUE(renderer.SaveScreenshot(path));
    }
};

// Compares no pixels: it fails when a page does not open or a picture cannot be rendered or saved.
// Pages are destroyed as soon as they are done with, so that they do not show up in later
// pictures.
TEST_P(PagesShot, MetaPagesLookFinished) {
    const ShotCase& c = GetParam();
    // The logical screen and the off-screen target must have the same size, and both are set
    // before any page is laid out.
    engine::Screen::SetSize(c.width, c.height);
    engine::RenderSystem::Options opts;
    opts.mode = engine::RenderSystem::Mode::Offscreen;
    opts.width = c.width;
    opts.height = c.height;
    engine::RenderSystem renderer(world.runtime(), opts);
    // Skipping returns from the test here, before any folder is created.
    if (!renderer.ok())
        GTEST_SKIP() << "no GL context here";
    std::filesystem::create_directories(TC_TEST_SHOTS_DIR);
    game::SetCurrentLanguage(static_cast<int>(c.language));
    game::app::ApplyInterfaceFont();
    engine::GameObject* home = engine::GameObject::CreateUI("Home", Canvas());
    // Anchors in opposite corners with no extra size stretch the image over the whole canvas,
    // whatever the resolution.
    home->rectTransform()->SetAnchors({0, 0}, {1, 1});
    home->rectTransform()->SetSizeDelta({0, 0});
    home->AddComponent<engine::Image>()->SetSprite(SpriteLoad::GetSprite("Sprites/背景"));
    Manager().SetCurrentView(home->AddComponent<LoadingView>());

    // A day with one task ready to claim and one claimed.
    record->UpdateTask(LEVEL_TYPE, 2, false);
    record->UpdateTask(MAGNIFYING_PROP_TYPE, 3, false);
    record->ReceiveTask(1004, false);
    auto* tasks = Open<TaskPageUI>(TaskPageUI::kPath);
    ASSERT_TRUE(tasks);
    Save(renderer, "tasks");
    // Scrolls the list to its end, so the second picture shows the rows the first one cuts off.
    Node(tasks->gameObject(), "List")
        ->GetComponent<engine::ScrollRect>()
        ->SetNormalizedPosition({0, 0});
    Save(renderer, "tasks-end");
    tasks->Destroy();

    // User level 12: levels 1..10 claimed, 11 and 12 claimable.
    record->m_iUserLevel = 12;
    // Level 10 is the last one marked as received; 11 and 12 stay claimable.
    for (int l = 1; l <= 12; ++l)
        record->AddLevelAwardData({l, l <= 10 ? RECEIVED_STAT : CAN_RECEIVE_STAT}, false, true);
    auto* awards = Open<LevelAwardPageUI>(LevelAwardPageUI::kPath);
    ASSERT_TRUE(awards);
    Save(renderer, "level-awards");
    // Opened over the level rewards, which stay behind it in the picture; the two are then
    // destroyed in reverse order.
    auto* receive = Open<LevelAwardReceivePageUI>("Prefabs/LevelAwardReceivePage");
    ASSERT_TRUE(receive);
    receive->SetData({GOLD_TYPE, 200, 11});
    Save(renderer, "level-award-receive");
    receive->Destroy();
    awards->Destroy();

    auto* feedback = Open<FeedbackPageUI>("Prefabs/FeedbackPage");
    ASSERT_TRUE(feedback);
    Save(renderer, "feedback-empty");
    // Set after the first picture, so the same page is shown both empty and filled.
    feedback->m_oSuggestion->SetText(
        "More levels with animals, please! And a dark mode for playing at night.");
    Save(renderer, "feedback");
    feedback->Destroy();

    // The base type is enough, since nothing but the picture is needed. As the last page it can
    // stay open.
    ASSERT_TRUE(Open<UIView>("Prefabs/RefusePolicyPage"));
    Save(renderer, "refuse");
}

// Seven pictures per case, so a full run writes 28 files.
INSTANTIATE_TEST_SUITE_P(Views, PagesShot,
                         ::testing::Values(ShotCase{Localization::EN_US, 720, 1280, "-en"},
                                           ShotCase{Localization::JA_JP, 720, 1280, "-ja"},
                                           ShotCase{Localization::EN_US, 1080, 2340, "-en-tall"},
                                           ShotCase{Localization::JA_JP, 1080, 2340, "-ja-tall"}));

}  // namespace

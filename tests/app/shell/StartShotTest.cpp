// Renders the start scene off-screen (first start: the privacy page; later: the home page with
// a toast and the loading overlay) and saves the pictures for a person to look at.

#include <filesystem>

#include "ShellFixture.h"
#include "app/shell/UIView.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Selectable.h"

#ifndef TC_TEST_SHOTS_DIR
#define TC_TEST_SHOTS_DIR "test-shots"
#endif

using namespace game;

namespace {

class StartShot : public shell_test::ShellFixture {};

TEST_F(StartShot, PrivacyPageThenHomePage) {
    engine::RenderSystem::Options opts;
    opts.mode = engine::RenderSystem::Mode::Offscreen;
    engine::RenderSystem renderer(world.runtime(), opts);
    if (!renderer.ok())
        GTEST_SKIP() << "no GL context here";
    std::filesystem::create_directories(TC_TEST_SHOTS_DIR);

    LocalGameData::Instance().m_bPrivacyPolicyIsAgree = false;
    game::app::InstantiateStartScene();
    world.RunFrames(3);
    ASSERT_TRUE(renderer.RenderFrame(true));
    ASSERT_TRUE(
        renderer.SaveScreenshot(std::filesystem::path(TC_TEST_SHOTS_DIR) / "start-first.png"));
    auto pixels = renderer.ReadPixels();
    ASSERT_TRUE(pixels);
    // The green agree button shows near the bottom of the panel.
    engine::GameObject* agree = engine::GameObject::Find("m_oConfirmButton");
    ASSERT_TRUE(agree);
    engine::Vec2 c = engine::UISystem::ScreenCenter(agree);
    float sx = static_cast<float>(pixels->width()) / static_cast<float>(engine::Screen::width());
    float sy = static_cast<float>(pixels->height()) / static_cast<float>(engine::Screen::height());
    engine::Color green =
        pixels->GetPixel(static_cast<int>(c.x * sx), static_cast<int>(c.y * sy) + 30);
    EXPECT_GT(green.g, green.r + 0.2f);

    // The off-screen window's own event pump owns the pointer here; press the button directly.
    agree->GetComponent<engine::Button>()->Press();
    ASSERT_EQ(engine::GameObject::Find("PolicyPage"), nullptr);
    Toast::Show("Operate_too_fast");
    LoadingHelper::Show();
    world.Advance(0.6);
    ASSERT_TRUE(LoadingHelper::Visible());
    // The overlay is drawn over every page: the pages' canvas is its parent too.
    EXPECT_EQ(LoadingHelper::View()->transform()->parent(),
              engine::GameObject::Find("MainCanvas")->transform());
    EXPECT_EQ(LoadingHelper::View()->transform()->GetSiblingIndex(),
              engine::GameObject::Find("MainCanvas")->transform()->childCount() - 1);
    ASSERT_TRUE(renderer.RenderFrame(true));
    ASSERT_TRUE(
        renderer.SaveScreenshot(std::filesystem::path(TC_TEST_SHOTS_DIR) / "start-home.png"));
}

}  // namespace

// Off-screen pictures of the store, the buy and reward dialogs, the wheel and the chest, in
// English and Japanese at 720 × 1280 and 1080 × 2340, over a stand-in home background, for a
// person to look at (build/test-shots/meta-*.png).

#include <filesystem>
#include <functional>
#include <set>

#include "app/bus/EventChannel.h"
#include "config/ui/SpriteLoad.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/ui/pages/store/StorePageFixture.h"
#include "ui/pages/chest/TreasureBoxPageUI.h"
#include "ui/pages/roll/RollPageUI.h"
#include "ui/pages/store/BuyItemTipPageUI.h"
#include "ui/pages/store/StorePageUI.h"

#ifndef TC_TEST_SHOTS_DIR
#define TC_TEST_SHOTS_DIR "test-shots"
#endif

namespace {

using namespace game;

// Each case opens one page or dialog over a plain background, draws it once off screen, writes the
// picture to disk and checks that it isn't nearly blank. A test first puts the player record into
// the state it wants, then hands Render a name and a callback that opens the page. Render fixes
// size, renderer, language and font before it calls back, because the page is built inside the
// callback. The size and language come from the test parameter, so each test runs once per entry
// of the suite's value list.
struct ShotCase {
    const char* language;
    int width, height;
};

class MetaPageShots : public pages_test::MetaPageFixture,
                      public ::testing::WithParamInterface<ShotCase> {
protected:
    // It returns void because the skip and assert macros leave by a plain return. They leave only
    // this method, so a test should do nothing after calling it that relies on a picture.
    void Render(const std::string& name, const std::function<void()>& open) {
        const ShotCase& c = GetParam();
        engine::Screen::SetSize(c.width, c.height);
        engine::RenderSystem::Options o;
        o.mode = engine::RenderSystem::Mode::Offscreen;
        o.width = c.width;
        o.height = c.height;
        engine::RenderSystem renderer(world.runtime(), o);
        if (!renderer.ok())
            GTEST_SKIP() << "no GL context here";
        // This overrides the English that the fixture's constructor sets, and it has to come
        // before open(), which creates the captions.
        game::SetCurrentLanguage(std::string(c.language) == "ja"
                                     ? static_cast<int>(Localization::JA_JP)
                                     : static_cast<int>(Localization::EN_US));
        game::app::ApplyInterfaceFont();
        if (auto* bg = m_oBase->gameObject()->AddComponent<engine::Image>())
            bg->SetSprite(SpriteLoad::GetSprite("Sprites/背景"));
        open();
        // The picture shows the page half a second of world time after opening, so changing this
        // value can change every image.
        world.Advance(0.5);
        ASSERT_TRUE(renderer.RenderFrame(true));
        std::filesystem::create_directories(TC_TEST_SHOTS_DIR);
        // Store in Japanese at 720 wide gives meta-store-ja-720.png. Height isn't in the name, so
        // two cases that share language and width would overwrite each other.
        auto file = std::filesystem::path(TC_TEST_SHOTS_DIR) /
                    ("meta-" + name + "-" + c.language + "-" + std::to_string(c.width) + ".png");
        ASSERT_TRUE(renderer.SaveScreenshot(file));
        std::cout << "wrote " << file << "\n";
        auto px = renderer.ReadPixels();
        ASSERT_TRUE(px);
        // Samples every 16th pixel both ways, 45 × 80 = 3600 points at 720 × 1280, and cuts each
        // channel to 5 bits. White becomes 31, 31, 31, or key 32767, and nearly equal shades fall
        // together.
        std::set<uint32_t> colours;
        for (int y = 0; y < px->height(); y += 16)
            for (int x = 0; x < px->width(); x += 16) {
                engine::Color k = px->GetPixel(x, y);
                colours.insert(static_cast<uint32_t>(k.r * 31) << 10 |
                               static_cast<uint32_t>(k.g * 31) << 5 |
                               static_cast<uint32_t>(k.b * 31));
            }
        EXPECT_GT(colours.size(), 20u);
    }
};

TEST_P(MetaPageShots, Store) {
    // One free energy already taken means the next needs a video; four magnifiers taken means none
    // are left today.
    Record().m_iFreeBuyEnergyCount = 1;
    Record().m_iFreeBuyMagnifyingPropCount = 4;
    Render("store", [&] { Open<StorePageUI>(StorePageUI::kPath); });
}

TEST_P(MetaPageShots, BuyDialog) {
    Render("buy", [&] {
        BuyItemData data;
        data.m_oPropData = PropData{MAGNIFYING_PROP_TYPE, 0, 50};
        data.m_sItemName = "Prop_Magnifier";
        data.m_sDescrible = "Prop_Magnifier_Describe";
        BuyItemTipPageUI::Open(std::move(data));
    });
}

TEST_P(MetaPageShots, AwardDialog) {
    Render("award", [&] { pagekit::ShowAward(PropData{GOLD_TYPE, 100, 50}); });
}

TEST_P(MetaPageShots, Wheel) {
    Record().m_iLotteryCount = 3;
    Render("wheel", [&] { Open<RollPageUI>(RollPageUI::kPath); });
}

TEST_P(MetaPageShots, WheelUsedUp) {
    Record().m_iLotteryCount = 10;
    Render("wheel-over", [&] { Open<RollPageUI>(RollPageUI::kPath); });
}

TEST_P(MetaPageShots, ChestCoolingDown) {
    Record().m_iTreasureDeltaTime = 7200;
    Record().m_bTreasureCanOpen = false;
    Render("chest", [&] { Open<TreasureBoxPageUI>(TreasureBoxPageUI::kPath); });
}

TEST_P(MetaPageShots, ChestReady) {
    Record().m_iTreasureDeltaTime = 0;
    Record().m_bTreasureCanOpen = true;
    Render("chest-ready", [&] { Open<TreasureBoxPageUI>(TreasureBoxPageUI::kPath); });
}

INSTANTIATE_TEST_SUITE_P(Sizes, MetaPageShots,
                         ::testing::Values(ShotCase{"en", 720, 1280}, ShotCase{"ja", 720, 1280},
                                           ShotCase{"en", 1080, 2340}, ShotCase{"ja", 1080, 2340}),
                         [](const auto& info) {
                             // Gives names such as en720 and ja1080; they must stay unique and
                             // alphanumeric for GoogleTest.
                             return std::string(info.param.language) +
                                    std::to_string(info.param.width);
                         });

}  // namespace

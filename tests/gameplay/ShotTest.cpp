// Off-screen pictures of real levels for a person to look at: the guided first level, level 35
// in play, and a full tray.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/gameplay/GameplayFixture.h"

#ifndef TC_TEST_SHOTS_DIR
#define TC_TEST_SHOTS_DIR "test-shots"
#endif

namespace game::testing {
namespace {

using namespace engine;

// The base SetUp has to run first, because the renderer is built on the runtime of m_oWorld.
// TearDown takes the level down while the renderer still exists and drops the renderer last.
class ShotTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        RenderSystem::Options o;
        o.mode = RenderSystem::Mode::Offscreen;
        m_pRenderer = std::make_unique<RenderSystem>(m_oWorld->runtime(), o);
    }
    void TearDown() override {
        LevelTest::TearDown();
        m_pRenderer.reset();
    }
    // An ASSERT that fails in here leaves only Shot, not the calling test, so Shot comes last in
    // each test body.
    void Shot(const char* name) {
        ASSERT_TRUE(m_pRenderer->RenderFrame(true));
        std::filesystem::create_directories(TC_TEST_SHOTS_DIR);
        auto file = std::filesystem::path(TC_TEST_SHOTS_DIR) / name;
        ASSERT_TRUE(m_pRenderer->SaveScreenshot(file));
        std::cout << "wrote " << file << "\n";
        auto px = m_pRenderer->ReadPixels();
        ASSERT_TRUE(px);
        // Not a blank frame: the heap, the tray and the bars give many colours.
        std::set<uint32_t> colours;
        // One pixel in 16 each way is enough to tell a drawn level from a blank frame.
        for (int y = 0; y < px->height(); y += 16)
            for (int x = 0; x < px->width(); x += 16) {
                Color c = px->GetPixel(x, y);
                // Each channel is cut to 5 bits and packed into a 15-bit key, so near-equal shades
                // count once. For example (1, 0.5, 0) gives 31, 15 and 0, which makes 31744 + 480
                // = 32224.
                colours.insert(static_cast<uint32_t>(c.r * 31) << 10 |
                               static_cast<uint32_t>(c.g * 31) << 5 |
                               static_cast<uint32_t>(c.b * 31));
            }
        EXPECT_GT(colours.size(), 20u);
    }
    std::unique_ptr<RenderSystem> m_pRenderer;
};

TEST_F(ShotTest, Level1Guide) {
    if (!m_pRenderer->ok())
        GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(StartLevel(1));
    Advance(0.5);
    Shot("level-1-guide.png");
}

TEST_F(ShotTest, Level35MidPlay) {
    if (!m_pRenderer->ok())
        GTEST_SKIP() << "no GL context here";
    GamePageUI* page = StartLevel(35, 11);
    ASSERT_TRUE(page);
    Advance(5);
    std::vector<int> kinds = Kinds();
    for (ModelItem* m : OfKind(kinds[0])) Take(m);
    Advance(1.2);
    // OfKind is asked anew for each tap: a taken object is no longer in its result, so [0] is then
    // another object of the same kind.
    Take(OfKind(kinds[1])[0]);
    Take(OfKind(kinds[1])[0]);
    Take(OfKind(kinds[2])[0]);
    for (ModelItem* m : OfKind(kinds[3])) Take(m);
    Advance(0.45);  // the second triple's stars are on their way
    Shot("level-35-mid-play.png");
}

TEST_F(ShotTest, FullTray) {
    if (!m_pRenderer->ok())
        GTEST_SKIP() << "no GL context here";
    GamePageUI* page = StartLevel(12, 5);
    ASSERT_TRUE(page);
    Advance(4);
    std::vector<int> kinds = Kinds();
    Take(OfKind(kinds[0])[0]);
    Take(OfKind(kinds[0])[0]);
    // Two objects of the first kind and one each of five others make 7, which fills the tray
    // without completing a triple.
    for (int k = 1; k < 6; ++k) Take(OfKind(kinds[static_cast<size_t>(k)])[0]);
    Advance(1.5);
    EXPECT_EQ(page->m_lSelectedModels.size(), 7u);
    Shot("full-tray.png");
}

}  // namespace
}  // namespace game::testing

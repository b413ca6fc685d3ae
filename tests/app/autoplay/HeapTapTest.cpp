// Shot scripts tap heap objects by kind: the step finds an object of that kind where a tap
// takes it, and the tray receives it.

#include <gtest/gtest.h>

#include "app/autoplay/AutoPlay.h"
#include "app/shell/DevLaunch.h"
#include "engine/core/GameObject.h"
#include "engine/render/ShotScript.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/ModelItem.h"
#include "tests/app/shell/ShellFixture.h"

namespace {

class HeapTap : public shell_test::ShellFixture {
protected:
    ~HeapTap() override { engine::ShotScript::SetObjectResolver({}); }
};

TEST_F(HeapTap, TapObjectTakesAnObjectOfTheNamedKind) {
    game::app::StartLevelAtLaunch(world.runtime(), 3);
    game::app::LaunchStartScene(world.runtime());
    world.Advance(3.0);  // the heap falls and settles
    game::GameSceneManager* scene = game::GameSceneManager::Instance();
    ASSERT_TRUE(scene);
    ASSERT_EQ(game::GameSceneManager::m_eGameStat, game::RUNNING_STAT);
    engine::ShotScript::SetObjectResolver(game::autoplay::TapPointOfKind);
    std::string kind;
    for (const auto& m : scene->m_lModelItems)
        if (m && game::autoplay::TapPointOfKind(m->gameObject()->GetName())) {
            kind = m->gameObject()->GetName();
            break;
        }
    ASSERT_FALSE(kind.empty()) << "no object of the heap in sight";

    // Each step takes one more of the kind, while there is one in sight.
    auto* page = engine::GameObject::Find("GamePage")->GetComponent<game::GamePageUI>();
    ASSERT_TRUE(page);
    const std::string step = R"([{"tapObject": ")" + kind + R"("}, {"wait": 30}])";
    for (size_t taken = 1; taken <= 2; ++taken) {
        ASSERT_TRUE(engine::ShotScript::Parse(step).Run(world.runtime())) << taken;
        ASSERT_EQ(page->m_lSelectedModels.size(), taken);
        for (const auto& m : page->m_lSelectedModels) EXPECT_EQ(m->gameObject()->GetName(), kind);
        if (!game::autoplay::TapPointOfKind(kind))
            break;
    }
    // A kind the level does not hold is not found, and the step taps nothing.
    const size_t inTray = page->m_lSelectedModels.size();
    EXPECT_FALSE(game::autoplay::TapPointOfKind("NoSuchKind"));
    EXPECT_FALSE(engine::ShotScript::Parse(R"([{"tapObject": "NoSuchKind"}, {"wait": 30}])")
                     .Run(world.runtime()));
    EXPECT_EQ(page->m_lSelectedModels.size(), inTray);
}

}  // namespace

// The heap at rest: it falls asleep soon after the drop, nothing sleeps in mid-air, and taking
// an object out of a sleeping heap lets what lay on it fall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/WakeAndDrop.h"
#include "tests/gameplay/GameplayFixture.h"

namespace game::testing {
namespace {

using namespace engine;

class HeapTest : public LevelTest {
protected:
    // Woken all at once, a heap that slept at rest only shuffles; one held up anywhere falls.
    static constexpr float kSettled = 0.25f;
    std::vector<Rigidbody*> Bodies() const {
        std::vector<Rigidbody*> out;
        for (const Ref<ModelItem>& m : scene()->m_lModelItems)
            if (auto* rb = m ? m->GetComponent<Rigidbody>() : nullptr)
                out.push_back(rb);
        return out;
    }
    bool AllAsleep() const {
        auto bodies = Bodies();
        return !bodies.empty() && std::all_of(bodies.begin(), bodies.end(),
                                              [](Rigidbody* rb) { return rb->IsSleeping(); });
    }
    // Seconds of game time until every body sleeps, or a negative value after `limit`.
    double SecondsUntilAsleep(double limit) {
        for (double t = 0; t < limit; t += m_dFrameSeconds) {
            if (AllAsleep())
                return t;
            m_oWorld->RunFrames(1);
        }
        return -1;
    }
    float LargestDropAfterWaking(double seconds) {
        return engine::testing::LargestDropAfterWaking(Bodies(), *m_oWorld, seconds);
    }
};

TEST_F(HeapTest, RestingHeapSleepsWithinThreeSecondsAndNothingSleepsInMidAir) {
    // Every heap is another draw of kinds and drop points; the frame rate changes how the
    // physics steps fall between frames. bench/gameplay sweeps more heaps.
    struct Case {
        double frame;
        std::vector<uint32_t> seeds;
    };
    std::vector<uint32_t> many;
    for (uint32_t s = 1; s <= 12; ++s) many.push_back(s);
    many.push_back(100);
    const Case cases[] = {
        {1.0 / 60.0, many}, {1.0 / 20.0, {1, 7, 100}}, {1.0 / 144.0, {1, 7, 100}}};
    for (const Case& c : cases) {
        for (uint32_t seed : c.seeds) {
            SCOPED_TRACE("frame " + std::to_string(c.frame) + ", seed " + std::to_string(seed));
            LevelTest::TearDown();
            m_dFrameSeconds = c.frame;
            LevelTest::SetUp();
            ASSERT_TRUE(StartLevel(100, seed));
            double asleep = SecondsUntilAsleep(10);
            EXPECT_GE(asleep, 0) << "the heap never slept";
            EXPECT_LE(asleep, 3.0);
            EXPECT_LT(LargestDropAfterWaking(1.5), kSettled);
            // Woken, it settles and sleeps again.
            EXPECT_GE(SecondsUntilAsleep(4), 0);
        }
    }
}

TEST_F(HeapTest, TakingFromASleepingHeapLetsWhatLayOnItFall) {
    ASSERT_TRUE(StartLevel(60));
    ASSERT_GE(SecondsUntilAsleep(10), 0);
    // The lowest object with others over it.
    std::vector<ModelItem*> items;
    for (const Ref<ModelItem>& m : scene()->m_lModelItems)
        if (m)
            items.push_back(m.Get());
    ModelItem* base = nullptr;
    for (ModelItem* a : items) {
        Vec3 pa = a->transform()->position();
        bool covered = std::any_of(items.begin(), items.end(), [&](ModelItem* b) {
            Vec3 pb = b->transform()->position();
            return b != a && glm::length(Vec2(pa.x - pb.x, pa.z - pb.z)) < 0.3f &&
                   pb.y > pa.y + 0.2f;
        });
        if (covered && (!base || pa.y < base->transform()->position().y))
            base = a;
    }
    ASSERT_TRUE(base) << "no stacked objects in this heap";
    std::vector<std::pair<Transform*, float>> before;
    for (ModelItem* m : items)
        if (m != base)
            before.emplace_back(m->transform(), m->transform()->position().y);
    Take(base, 1.5);
    float fell = 0;
    for (auto& [t, y] : before) fell = std::max(fell, y - t->position().y);
    EXPECT_GT(fell, 0.05f) << "what lay on the object stayed where it was";
    // Nothing stayed up asleep where the object had been.
    EXPECT_LT(LargestDropAfterWaking(1.5), kSettled);
}

}  // namespace
}  // namespace game::testing

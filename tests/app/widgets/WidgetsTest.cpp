/*
 * Checks the mesh outlines, the tall-screen layout fix and the object pool against exact numbers.
 * The outline tests share a fixture that puts one 10 by 10 image under a canvas; each adds an
 * effect to it and reads the copies back from the generated mesh. The layout test asks which
 * screen sizes count as tall, then applies the fix once and measures the moves. The pool test
 * follows one list through get, release, a refused second release and reuse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/widgets/ObjectPool.h"
#include "app/widgets/OutlineEffects.h"
#include "app/widgets/UIAutoFix.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using namespace engine;
using namespace game;

namespace {

// Raw pointers are enough here because the fixture only looks at the objects; the world member is
// constructed before SetUp creates anything.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        label = GameObject::CreateUI("Label", canvas->transform());
        label->rectTransform()->SetSizeDelta({10, 10});
        image = label->AddComponent<Image>();
    }
    // Offsets of the copies: the first vertex of each copy against the graphic's own.
    std::vector<Vec2> CopyOffsets() {
        const UIMesh& m = image->GetMesh();
        // The graphic's own quad comes last, after its copies. With 8 copies the mesh has 36
        // vertices, and 36 / 4 - 1 = 8. This holds only while the image itself is a single quad.
        size_t quad = 4, copies = m.size() / quad - 1;
        Vec3 own = m[m.size() - quad].position;
        std::vector<Vec2> out;
        for (size_t i = 0; i < copies; ++i) out.push_back(Vec2(m[i * quad].position - own));
        return out;
    }
    engine::testing::World world;
    GameObject* canvas = nullptr;
    GameObject* label = nullptr;
    Image* image = nullptr;
};

TEST_F(Widgets, Outline8CopiesInItsOrder) {
    auto* o = label->AddComponent<Outline8>();
    o->SetEffectDistance({2, 3});
    auto offs = CopyOffsets();
    // x is the outer loop and y the inner one, both running from minus to plus, with the centre
    // (0, 0) left out. The comparison is exact, so a change of drawing order fails too.
    std::vector<Vec2> want = {{-2, -3}, {-2, 0}, {-2, 3}, {0, -3}, {0, 3}, {2, -3}, {2, 0}, {2, 3}};
    EXPECT_EQ(offs, want);
    EXPECT_EQ(image->GetMesh()[0].color[3], 128);  // black at half alpha, times the graphic's 1
}

TEST_F(Widgets, BoxOutlineCountsAndClamps) {
    auto* b = label->AddComponent<BoxOutline>();
    b->SetHalfSampleCountX(2);
    b->SetHalfSampleCountY(1);
    // The grid is (2 * 2 + 1) by (2 * 1 + 1), so 15 positions, less the centre one where the
    // graphic itself is drawn.
    EXPECT_EQ(CopyOffsets().size(), 14u);
    // Sample counts are held to 1..20: 0 comes back as 1 and 25 as 20.
    b->SetHalfSampleCountX(0);
    EXPECT_EQ(b->halfSampleCountX(), 1);
    b->SetHalfSampleCountX(25);
    EXPECT_EQ(b->halfSampleCountX(), 20);
}

TEST_F(Widgets, CircleOutlineRingsAndTheirStartAngles) {
    auto* c = label->AddComponent<CircleOutline>();
    c->SetEffectDistance({4, 4});
    auto offs = CopyOffsets();
    // Circle and sample counts are left at their defaults: two rings, inner first, so index 4
    // below is the first copy of ring 2.
    ASSERT_EQ(offs.size(), 10u);  // 4 + 6
    // Ring 1 (radius 2) starts at 45 degrees, ring 2 (radius 4) at 0.
    EXPECT_NEAR(std::atan2(offs[0].y, offs[0].x) * math::kRad2Deg, 45, 1e-3);
    EXPECT_NEAR(glm::length(offs[0]), 2, 1e-4);
    EXPECT_NEAR(std::atan2(offs[4].y, offs[4].x) * math::kRad2Deg, 0, 1e-3);
    EXPECT_NEAR(glm::length(offs[4]), 4, 1e-4);
    c->SetFirstSample(1);
    EXPECT_EQ(c->firstSample(), 2);
    c->SetCircleCount(0);
    EXPECT_EQ(c->circleCount(), 1);
}

TEST(UIAutoFixScreens, MovesOnlyOnTallScreens) {
    engine::testing::World world;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    GameObject* top = GameObject::CreateUI("Top", canvas->transform());
    GameObject* bar = GameObject::CreateUI("Bar", canvas->transform());
    bar->rectTransform()->SetAnchoredPosition({0, -300});
    UIAutoFix fix;
    fix.UIAdaptList.push_back({AnchorPreSet::TOP, Ref<Transform>(top->transform()), 100, true, 40});
    fix.UIAdaptList.push_back(
        {AnchorPreSet::MIDDLE, Ref<Transform>(bar->transform()), 50, false, 0});
    struct Case {
        int w, h;
        bool moves;
    } cases[] = {{1080, 2340, true},  {720, 1280, false},  {750, 1624, false},
                 {1125, 1334, false}, {1080, 1920, false}, {1440, 3200, true}};
    // Height over width is 2.167 for 1080x2340 and 2.165 for 750x1624, yet only the first may
    // move, so the limit is tight.
    for (auto& k : cases) EXPECT_EQ(fix.Applies(k.w, k.h), k.moves) << k.w << "x" << k.h;

    Vec3 topBefore = top->transform()->position();
    fix.Apply(1080, 2340);
    EXPECT_NEAR(top->transform()->position().y, topBefore.y - 100, 1e-4);
    EXPECT_NEAR(top->rectTransform()->sizeDelta().y, 140, 1e-4);
    // The bar started at -300 and its entry moves it by 50.
    EXPECT_NEAR(bar->transform()->localPosition().y, -350,
                1e-4);  // below the middle: local move down
}

TEST(Pools, CountsAndTheDoubleReleaseLine) {
    ObjectPool<std::vector<int>> pool({}, [](std::vector<int>& l) { l.clear(); });
    auto a = pool.Get();
    auto b = pool.Get();
    a->push_back(1);
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
    // Taken before the move, since the address is needed again for the second release and for
    // recognising the reused list.
    std::vector<int>* raw = a.get();
    pool.Release(std::move(a));
    EXPECT_EQ(pool.countInactive(), 1);
    // The capture has to exist before the release that logs the line.
    engine::log::Capture cap;
    pool.ReleaseRaw(raw);  // the same list again
    EXPECT_TRUE(
        cap.Contains("Internal error. Trying to destroy object that is already released to pool."));
    EXPECT_EQ(pool.countInactive(), 1);  // refused: it must not be handed out twice
    auto c = pool.Get();
    EXPECT_EQ(c.get(), raw);
    EXPECT_TRUE(c->empty());  // cleared on release
    auto d = pool.Get();
    // The pool's one idle list went to c, so this Get has to make a new one.
    EXPECT_NE(d.get(), raw);
    pool.Release(std::move(b));
    pool.Release(std::move(c));
    pool.Release(std::move(d));
}

}  // namespace

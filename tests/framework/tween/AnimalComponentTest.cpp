/*
 * Runs tween components on game objects in a simulated world and checks, frame by frame, what they
 * write to transforms, canvas groups, graphics and materials. A test adds a component through
 * AddKind, sets its start and end values and advances the world; the start step prepares the tween
 * and, with auto-play on, hands it to the shared driver, whose passes move the value. Later tests
 * follow the lifetime of a tween through completion actions, pausing, destruction, replay after
 * its component is gone, and cloning. Expected values depend on the number of frames run so far,
 * so adding or dropping a frame shifts the checks after it.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/tween/AlphaAnimal.h"
#include "framework/tween/ColorAnimal.h"
#include "framework/tween/CustomAnimal.h"
#include "framework/tween/PositionAnimal.h"
#include "framework/tween/RotationAnimmal.h"
#include "framework/tween/ScaleAnimal.h"
#include "framework/tween/TweenComponents.h"
#include "tests/framework/tween/TweenTestUtil.h"

using namespace tween;
using engine::Color;
using engine::GameObject;
using engine::Vec3;
using tween::testing::DriveCount;
using tween::testing::EighthFrames;

namespace {

// With 1/8 s frames and a one-second tween started by the start step in frame 1, frame k
// (3 <= k <= 10) delivers p = (k - 2) / 8; frame 11 ends the value phase and frame 12 completes.
constexpr int kHalfway = 6;
constexpr int kDone = 12;

// The start step runs in the first frame and not inside AddComponent, so callers can still change
// fields of the returned component until they first call RunFrames. T needs an Animal() whose
// setters can be chained. The game object owns the component, so the returned pointer is good only
// while that component exists.
template <class T>
T* AddKind(GameObject* go, float total = 1.0f, Ease ease = Ease::Linear) {
    auto* kind = go->AddComponent<T>();
    kind->Animal().SetTotalTime(total).SetEasing(ease);
    return kind;
}

// Compares axis by axis with a tolerance of 1e-4, which absorbs rounding from interpolation and
// from transform maths. A failure is reported at these lines, not at the caller's, so the test
// name is what leads back to the call.
void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class AnimalComponentTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so frame counts begin afresh and no tween
    // carries over from one test to the next. An eighth of a second is exact in binary floating
    // point, which lets many checks use EXPECT_FLOAT_EQ on values such as 0.125.
    engine::testing::World world{EighthFrames()};
};

// Both directions share one world, so the panel is destroyed at the end of each round. The frame
// calls add up as 1 + 2 + 3 + 6 = 12, which puts the checks at frames 1, 3, 6 and 12.
TEST_F(AnimalComponentTest, AlphaFadesInByDefaultAndOutWhenReversed) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        GameObject* go = GameObject::CreateUI("Panel");
        auto* group = go->AddComponent<engine::CanvasGroup>();
        auto* alpha = AddKind<AlphaAnimal>(go);
        // The first flag is the reversal, the second looping and the third going back, as the
        // clone test's checks on the same three flags show.
        alpha->SetAllFlag(reversed, false, false);
        world.RunFrames(1);
        // The expected value is 0 in both directions: reversal affects the values delivered from
        // frame 3 on, not what the start step writes.
        EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "the start step sets the start value";
        world.RunFrames(2);
        // Frame 3 delivers p = 1/8, so the forward fade stands at 0.125 and the reversed one at 1
        // - 0.125 = 0.875.
        EXPECT_FLOAT_EQ(group->alpha, reversed ? 0.875f : 0.125f);
        world.RunFrames(kHalfway - 3);
        EXPECT_FLOAT_EQ(group->alpha, 0.5f);
        world.RunFrames(kDone - kHalfway);
        EXPECT_FLOAT_EQ(group->alpha, reversed ? 0.0f : 1.0f);
        EXPECT_EQ(alpha->Animal().m_oActionSta, ActionStatus::DONE);
        engine::DestroyImmediate(go);
    }
}

// OutBack at 0.5 is 1 - (0.125 - 0.5) = 1.375, and with the start size left at zero that factor
// shows directly as the scale. The value lies above the end size, so clamping the eased factor to
// 1 would break this test. At completion the curve is back at 1.
TEST_F(AnimalComponentTest, ScaleWithOutBackOvershootsAtTheMiddle) {
    GameObject* go = GameObject::Create("Box");
    auto* scale = AddKind<ScaleAnimal>(go, 1.0f, Ease::OutBack);
    scale->m_v3EndSize = {1, 1, 1};
    world.RunFrames(kHalfway);
    ExpectVec(go->transform()->localScale(), {1.375f, 1.375f, 1.375f});
    world.RunFrames(kDone - kHalfway);
    ExpectVec(scale->Size(), {1, 1, 1});
}

// With m_bIsSizeDelta set, the tween drives the width and height of the rect instead of the scale.
// Halfway between 100 and 300 is 200, and between 20 and 40 is 30. The z values 7 and 9 have no
// place in a two-dimensional size, so Size() reports 0 there, not 8.
TEST_F(AnimalComponentTest, ScaleSizesAnInterfaceElement) {
    GameObject* go = GameObject::CreateUI("Bar");
    auto* scale = AddKind<ScaleAnimal>(go);
    scale->m_bIsSizeDelta = true;
    scale->m_v3StartSize = {100, 20, 7};
    scale->m_v3EndSize = {300, 40, 9};
    world.RunFrames(kHalfway);
    EXPECT_EQ(go->rectTransform()->sizeDelta(), engine::Vec2(200, 30));
    ExpectVec(scale->Size(), {200, 30, 0});
}

// The same component type drives an image on one object and a mesh material on the other. The
// target an object lacks stays null, and the tween still has to update the one that is there.
// Alpha is interpolated along with the colour channels, so 1 to 0 gives 0.5 halfway.
TEST_F(AnimalComponentTest, ColorReachesGraphicAndMaterialWhicheverExists) {
    GameObject* ui = GameObject::CreateUI("Icon");
    auto* image = ui->AddComponent<engine::Image>();
    GameObject* mesh = GameObject::Create("Ball");
    auto* renderer = mesh->AddComponent<engine::MeshRenderer>();
    std::vector<ColorAnimal*> kinds{AddKind<ColorAnimal>(ui), AddKind<ColorAnimal>(mesh)};
    for (auto* c : kinds) {
        c->m_cStartColor = {1, 0, 0, 1};
        c->m_cEndColor = {0, 0, 1, 0};
    }
    world.RunFrames(kHalfway);
    Color half{0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(image->color(), half);
    EXPECT_EQ(renderer->material()->color, half);
    EXPECT_EQ(kinds[0]->m_cGetColor, half);
    EXPECT_EQ(kinds[1]->m_oGrahic.Get(), nullptr);
    EXPECT_EQ(kinds[0]->m_oMaterail, nullptr);
}

// Three ways to apply a position run side by side. The parent sits at x = 10 so that local and
// world coordinates differ: the second child ends up at world x = 1, which is local x = -9, and
// mixing up the two spaces would fail.
TEST_F(AnimalComponentTest, PositionTargets) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    GameObject* local = GameObject::Create("Local", parent->transform());
    GameObject* world3d = GameObject::Create("World", parent->transform());
    GameObject* rect = GameObject::CreateUI("Rect");

    auto* a = AddKind<PositionAnimal>(local);
    a->m_v3EndPosition = {2, 4, 6};
    auto* b = AddKind<PositionAnimal>(world3d);
    b->m_bIsLocal = false;
    b->m_v3EndPosition = {2, 4, 6};
    auto* c = AddKind<PositionAnimal>(rect);
    c->m_bIsRectPosition = true;
    // A distinct z range shows that the depth is animated beside the two anchored axes: halfway
    // from 1 to 3 is 2.
    c->m_v3StartPosition = {0, 0, 1};
    c->m_v3EndPosition = {50, -50, 3};

    world.RunFrames(kHalfway);
    ExpectVec(local->transform()->localPosition(), {1, 2, 3});
    ExpectVec(world3d->transform()->position(), {1, 2, 3});
    EXPECT_EQ(rect->rectTransform()->anchoredPosition(), engine::Vec2(25, -25));
    EXPECT_FLOAT_EQ(rect->rectTransform()->anchoredZ(), 2.0f);
    ExpectVec(c->Position(), {25, -25, 2});
}

TEST_F(AnimalComponentTest, RotationTurnsBetweenTheAngles) {
    GameObject* go = GameObject::Create("Wheel");
    auto* rot = AddKind<RotationAnimmal>(go);
    rot->m_bIsLocal = true;
    rot->m_v3StartAngle = {0, 0, 0};
    rot->m_v3EndAngle = {0, 90, 0};
    world.RunFrames(kHalfway);
    // Compares a rotated vector, not the quaternions, because q and -q have different components
    // but describe the same rotation.
    ExpectVec(go->transform()->localRotation() * Vec3(1, 0, 0),
              engine::math::Euler(0, 45, 0) * Vec3(1, 0, 0));
    world.RunFrames(kDone - kHalfway);
    ExpectVec(go->transform()->localRotation() * Vec3(1, 0, 0),
              engine::math::Euler(0, 90, 0) * Vec3(1, 0, 0));
}

// Each completion action is checked for its effect on the object, on its active flag and on the
// component. The objectActive value counts only where the object survives, so for Destory it is
// never read.
TEST_F(AnimalComponentTest, CompletionActions) {
    struct Case {
        PlayEndAction action;
        bool objectAlive, objectActive, componentAlive;
    };
    const Case cases[] = {
        {PlayEndAction::None, true, true, true},
        {PlayEndAction::Disable, true, false, true},
        {PlayEndAction::Destory, false, false, false},
        {PlayEndAction::DestoryAnimation, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        GameObject* go = GameObject::Create("Fx");
        auto* kind = AddKind<CustomAnimal>(go, 0.25f);
        kind->Animal().m_eCompleteAction = c.action;
        // The object or the component may be gone after the frames below, so they are looked at
        // through Ref, which then tests false, and not through the raw pointers.
        engine::Ref<GameObject> goRef(go);
        engine::Ref<CustomAnimal> kindRef(kind);
        // A 0.25 s tween takes six frames at this step, so eight leave two to spare for the action
        // to take effect.
        world.RunFrames(8);
        EXPECT_EQ(static_cast<bool>(goRef), c.objectAlive);
        if (auto* g = goRef.Get()) {
            EXPECT_EQ(g->activeSelf(), c.objectActive);
        }
        EXPECT_EQ(static_cast<bool>(kindRef), c.componentAlive);
        EXPECT_EQ(DriveCount(), 0u);
        if (auto* g = goRef.Get())
            engine::DestroyImmediate(g);
    }
}

TEST_F(AnimalComponentTest, StartActionActivatesTheObject) {
    GameObject* go = GameObject::Create("Later");
    auto* kind = AddKind<CustomAnimal>(go);
    world.RunFrames(1);  // started and registered
    go->SetActive(false);
    kind->Animal().m_oStatus = WorkStatus::START;
    // The object was hidden after its start step had already run, so that step cannot be what
    // shows it again; the replayed tween has to do it within a single frame.
    kind->Animal().RePlay();
    world.RunFrames(1);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(AnimalComponentTest, DisablingPausesAndEnablingResumes) {
    GameObject* go = GameObject::Create("Mover");
    auto* pos = AddKind<PositionAnimal>(go);
    pos->m_v3EndPosition = {8, 0, 0};
    world.RunFrames(4);  // p = 2/8
    EXPECT_FLOAT_EQ(pos->Position().x, 2.0f);
    pos->SetEnabled(false);
    EXPECT_EQ(pos->Animal().m_oStatus, WorkStatus::PAUSE);
    // Forty frames are five seconds, far longer than the one-second tween. Had its clock kept
    // running, resuming would jump to the end; instead the next frame continues from p = 2/8 to
    // 3/8, and 8 * 3/8 = 3.
    world.RunFrames(40);
    EXPECT_FLOAT_EQ(pos->Position().x, 2.0f);
    pos->SetEnabled(true);
    EXPECT_EQ(pos->Animal().m_oStatus, WorkStatus::START);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(pos->Position().x, 3.0f);
}

TEST_F(AnimalComponentTest, DestroyedComponentsTweenLeavesTheDriver) {
    GameObject* go = GameObject::Create("Gone");
    // Ten seconds is far more than the five frames run here, so the tween cannot leave the driver
    // by finishing. An empty driver at the end is then due to the destruction of its object.
    auto* pos = AddKind<PositionAnimal>(go, 10.0f);
    std::shared_ptr<AnimalBase> kept = pos->AnimalPtr();  // as a sequence would keep it
    world.RunFrames(3);
    EXPECT_EQ(DriveCount(), 1u);
    engine::Destroy(go);
    world.RunFrames(2);
    EXPECT_EQ(DriveCount(), 0u);
    EXPECT_EQ(kept->m_oStatus, WorkStatus::STOP);
}

// The kind's value callback outlives its component in a kept tween; played again, it must find
// the component gone and write nothing (a freed component would be a use after free).
TEST_F(AnimalComponentTest, KeptTweenPlayedAfterItsComponentIsGoneWritesNothing) {
    GameObject* go = GameObject::Create("Gone");
    auto* pos = AddKind<PositionAnimal>(go, 1.0f);
    pos->m_v3EndPosition = Vec3(8, 0, 0);
    std::shared_ptr<AnimalBase> kept = pos->AnimalPtr();
    world.RunFrames(kHalfway);
    // Makes sure the component's own setter is still registered in the tween. Without it the
    // replay would have nothing to call and the test would pass without proving anything.
    ASSERT_EQ(kept->m_aOnCurrent.size(), 1u);
    engine::DestroyImmediate(go);
    // A new object made after the destruction may be given the same memory, in which case a stale
    // write could show up as a moved position here.
    GameObject* other = GameObject::Create("Other");
    kept->Play();
    world.RunFrames(kDone);
    EXPECT_EQ(kept->m_oActionSta, ActionStatus::DONE) << "the tween ran to its end";
    ExpectVec(other->transform()->localPosition(), Vec3(0));
}

TEST_F(AnimalComponentTest, CustomAnimalDrivesOnlyTheCallersCallbacks) {
    GameObject* go = GameObject::Create("Custom");
    auto* custom = AddKind<CustomAnimal>(go);
    std::vector<float> seen;
    custom->SetCurrentAction([&](float v) { seen.push_back(v); }, false);
    world.RunFrames(kDone);
    EXPECT_EQ(custom->Animal().m_aOnCurrent.size(), 1u)
        << "the start step adds no setter of its own";
    // Frames 3 to 10 deliver 1/8 up to 8/8, and frame 11 delivers 1 once more as it ends the value
    // phase, which makes nine calls.
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_FLOAT_EQ(seen.front(), 0.125f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST_F(AnimalComponentTest, WithoutAutoPlayNothingRuns) {
    GameObject* go = GameObject::Create("Idle");
    auto* pos = AddKind<PositionAnimal>(go);
    pos->Animal().m_bIsAutoPlay = false;
    pos->m_v3StartPosition = {1, 1, 1};
    pos->m_v3EndPosition = {5, 5, 5};
    world.RunFrames(kDone);
    // Even with auto-play off, the start step writes the start value, so the object stands at {1,
    // 1, 1} although no tween is registered. A later Play() by hand then runs the full course.
    ExpectVec(pos->Position(), {1, 1, 1});
    EXPECT_EQ(DriveCount(), 0u);
    pos->Animal().Play();
    world.RunFrames(kDone);
    ExpectVec(pos->Position(), {5, 5, 5});
}

// A clone must copy the settings but own a separate tween whose behaviour reference points at the
// clone. Sharing the tween, or keeping the old reference, would make the copy move the original.
TEST_F(AnimalComponentTest, ClonesCarryTheTweenSettingsWithTheirOwnTween) {
    RegisterTweenComponents();
    for (const char* name : {"AlphaAnimal", "ColorAnimal", "PositionAnimal", "RotationAnimmal",
                             "ScaleAnimal", "CustomAnimal"})
        EXPECT_TRUE(engine::ComponentRegistry::Instance().Has(name)) << name;

    GameObject* original = GameObject::Create("Original");
    // Hidden before the component is added, and no frame is run in this test, so the settings are
    // compared as they were set and not after a run has changed them.
    original->SetActive(false);
    auto* pos = AddKind<PositionAnimal>(original, 2.5f, Ease::InOutSine);
    pos->Animal().SetDelay(0.75f).SetAllFlag(true, true, false);
    pos->Animal().m_eCompleteAction = PlayEndAction::Disable;
    pos->m_v3EndPosition = {1, 2, 3};

    GameObject* copy = engine::Instantiate(original);
    auto* cp = copy->GetComponent<PositionAnimal>();
    ASSERT_NE(cp, nullptr);
    AnimalBase& t = cp->Animal();
    EXPECT_NE(&t, &pos->Animal());
    EXPECT_EQ(t.m_oBehaviour.Get(), cp);
    EXPECT_FLOAT_EQ(t.m_fTotalTime, 2.5f);
    EXPECT_FLOAT_EQ(t.m_fActionDelayTime, 0.75f);
    EXPECT_EQ(t.m_oAnimalEase, Ease::InOutSine);
    EXPECT_EQ(t.m_eCompleteAction, PlayEndAction::Disable);
    EXPECT_TRUE(t.m_bIsReversal);
    EXPECT_TRUE(t.m_bIsLoop);
    EXPECT_FALSE(t.m_bIsBack);
    EXPECT_EQ(cp->m_v3EndPosition, Vec3(1, 2, 3));
}

}  // namespace

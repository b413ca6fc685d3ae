#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/touch/FingerFilter.h"
#include "engine/input/touch/SelectByFinger.h"
#include "engine/input/touch/Selectable.h"
#include "engine/input/touch/TouchInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

using namespace engine;
using namespace engine::touch;

namespace {

// A camera 10 units above the origin looking straight down, a picker, and two selectable
// boxes: one under the screen centre, one off to the side.
class Touch : public ::testing::Test {
protected:
    engine::testing::World world;
    Selectable* centre = nullptr;
    Selectable* side = nullptr;
    std::vector<TouchFinger> heard;
    Vec2 mid{360, 640};

    void SetUp() override {
        Input::Install(world.runtime());
        TouchInput::SetOverInterfaceTest(nullptr);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform()->SetPosition({0, 10, 0});
        cam->transform()->SetRotation(math::Euler(90, 0, 0));
        cam->AddComponent<Camera>();
        GameObject::Create("Picker")->AddComponent<SelectByFinger>();
        centre = MakeBox("Centre", {0, 0, 0});
        side = MakeBox("Side", {3, 0, 0});
        centre->AddSelectedFingerListener([this](const TouchFinger& f) { heard.push_back(f); });
        world.RunFrames(1);
    }
    void TearDown() override {
        Input::Reset();
        TouchInput::SetOverInterfaceTest(nullptr);
    }
    Selectable* MakeBox(const char* name, Vec3 pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>();
        return go->AddComponent<Selectable>();
    }
    // Lands at `from`, slides to `to` over a frame, lifts a frame later.
    void Tap(Vec2 from, Vec2 to, int id = 1) {
        Input::PushPointerDown(id, from);
        world.RunFrames(1);
        Input::PushPointerMove(id, to);
        world.RunFrames(1);
        Input::PushPointerUp(id, to);
        world.RunFrames(1);
    }
};

}  // namespace

TEST_F(Touch, TapSelectsTheSelectableUnderTheFingerWithItsPositions) {
    Tap(mid, mid + Vec2(0, 10));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(centre->IsSelected());
    EXPECT_FALSE(side->IsSelected());
    const TouchFinger& f = heard[0];
    EXPECT_EQ(f.startScreenPosition, mid);
    EXPECT_EQ(f.lastScreenPosition, mid + Vec2(0, 10));
    EXPECT_TRUE(f.up);
    EXPECT_TRUE(f.tap);
    EXPECT_FALSE(f.startedOverGui);
    EXPECT_GT(f.age, 0.0f);

    // A slide of 11 pixels is still a tap for the library; the listener sees how far it went.
    Tap(mid, mid + Vec2(11, 0));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(glm::length(heard[1].lastScreenPosition - heard[1].startScreenPosition), 11.0f,
                1e-4f);

    // A long swipe or a long press is not a tap; nothing is selected then.
    Tap(mid, mid + Vec2(80, 0));
    Input::PushPointerDown(2, mid);
    world.Advance(1.0);
    Input::PushPointerUp(2, mid);
    world.RunFrames(1);
    EXPECT_EQ(heard.size(), 2u);

    // Tapping empty ground deselects the previous choice.
    Tap({40, 40}, {40, 40});
    EXPECT_FALSE(centre->IsSelected());
}

TEST_F(Touch, FingersThatStartedOverTheInterfaceAreFilteredOut) {
    TouchInput::SetOverInterfaceTest([](Vec2 p) { return p.y > 600; });
    Tap(mid, mid);
    EXPECT_TRUE(heard.empty());

    Input::PushPointerDown(3, mid);
    Input::PushPointerDown(4, {100, 100});
    world.RunFrames(1);
    FingerFilter use;  // ignores fingers that started over the interface
    auto fingers = use.GetFingers();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0]->index, 4);
    // Moving off the interface does not change where the finger started.
    Input::PushPointerMove(3, {100, 200});
    world.RunFrames(1);
    EXPECT_EQ(use.GetFingers().size(), 1u);
    EXPECT_EQ(FingerFilter(false).GetFingers().size(), 2u);
    FingerFilter two(false);
    two.m_iRequiredFingerCount = 3;
    EXPECT_TRUE(two.GetFingers().empty());
}

TEST_F(Touch, RequiredSelectableKeepsOnlyTheFingersThatSelectedIt) {
    GameObject::Find("Picker")->GetComponent<SelectByFinger>()->SetTrigger(
        SelectTrigger::FingerDown);
    Vec2 sidePoint = Camera::main()->WorldToScreenPoint({3, 0.5f, 0});
    Input::PushPointerDown(1, mid);
    Input::PushPointerDown(2, sidePoint);
    world.RunFrames(1);
    EXPECT_TRUE(side->IsSelected());
    FingerFilter only;
    only.m_oRequiredSelectable = side;
    auto fingers = only.GetFingers();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0]->index, 2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].index, 1);
}

TEST_F(Touch, PinchTwistAndCentres) {
    Input::PushPointerDown(1, {300, 640});
    Input::PushPointerDown(2, {420, 640});
    world.RunFrames(1);
    FingerFilter all(false);
    EXPECT_FLOAT_EQ(TouchInput::GetPinchScale(all.GetFingers()), 1.0f);

    // Apart: 60 px from the centre each, then 80 px, with the centre moving 10 px up.
    Input::PushPointerMove(1, {280, 650});
    Input::PushPointerMove(2, {440, 650});
    world.RunFrames(1);
    auto f = all.GetFingers();
    EXPECT_NEAR(TouchInput::GetPinchScale(f), 80.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(TouchInput::GetTwistDegrees(f), 0.0f, 1e-3f);
    EXPECT_EQ(TouchInput::GetLastScreenCenter(f), Vec2(360, 640));
    EXPECT_EQ(TouchInput::GetScreenCenter(f), Vec2(360, 650));

    // Turned 10 degrees clockwise about the centre, same spread.
    float a = 10 * math::kDeg2Rad;
    Vec2 c{360, 650};
    Vec2 r1 = c + Vec2(-80 * std::cos(a), 80 * std::sin(a));  // the left finger moves up
    Vec2 r2 = c + Vec2(80 * std::cos(a), -80 * std::sin(a));
    Input::PushPointerMove(1, r1);
    Input::PushPointerMove(2, r2);
    world.RunFrames(1);
    f = all.GetFingers();
    EXPECT_NEAR(TouchInput::GetTwistDegrees(f), 10.0f, 1e-2f);
    EXPECT_NEAR(TouchInput::GetPinchScale(f), 1.0f, 1e-4f);

    // One finger gives neither.
    Input::PushPointerUp(2, r2);
    world.RunFrames(2);
    f = all.GetFingers();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FLOAT_EQ(TouchInput::GetPinchScale(f), 1.0f);
    EXPECT_FLOAT_EQ(TouchInput::GetTwistDegrees(f), 0.0f);
}

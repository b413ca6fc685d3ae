/*
 * Feeds pointer, key and text events into Input and checks what the following frames see. Push
 * calls only queue an event; fingers, keys and typed text change when the world runs a frame,
 * which needs the Install done in SetUp. Down and up flags last one frame, and a press and release
 * queued together are spread over two frames so that neither is missed. ShotScript builds on this:
 * it parses JSON steps, runs the frames itself, and its taps and keys show up in the same Input
 * state.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/ShotScript.h"
#include "engine/testing/World.h"

using namespace engine;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Install(world.runtime()); }
    engine::testing::World world;
};

TEST_F(InputTest, QuickTapIsDownOneFrameThenUp) {
    // Queues a press and a release. Frame 1 shows the press, frame 2 the release with the finger
    // still listed, and frame 3 an empty list.
    Input::PushTap({100, 200});
    world.RunFrames(1);
    ASSERT_EQ(Input::fingers().size(), 1u);
    const Finger& f = Input::fingers()[0];
    EXPECT_TRUE(f.isMouse);
    EXPECT_TRUE(f.wentDown);
    EXPECT_TRUE(f.down);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::touchCount(), 1);
    world.RunFrames(1);
    ASSERT_EQ(Input::fingers().size(), 1u);
    EXPECT_TRUE(Input::fingers()[0].wentUp);
    EXPECT_FALSE(Input::fingers()[0].down);
    EXPECT_TRUE(Input::GetMouseButtonUp());
    // Counts fingers that are held, so it is already 0 while the released finger is still in the
    // list.
    EXPECT_EQ(Input::touchCount(), 0);
    world.RunFrames(1);
    EXPECT_TRUE(Input::fingers().empty());
}

TEST_F(InputTest, FingersTrackStartLastAndCurrentPositions) {
    Input::PushPointerDown(1, {10, 10});
    Input::PushPointerDown(2, {300, 300});
    world.RunFrames(1);
    Input::PushPointerMove(1, {15, 12});
    world.RunFrames(1);
    Input::PushPointerMove(1, {30, 20});
    world.RunFrames(1);
    const Finger* f = Input::GetFinger(1);
    ASSERT_TRUE(f);
    // The three frames saw (10,10), (15,12) and (30,20): the start stays, and the last position is
    // that of the frame before.
    EXPECT_EQ(f->startScreenPosition, Vec2(10, 10));
    EXPECT_EQ(f->lastScreenPosition, Vec2(15, 12));
    EXPECT_EQ(f->screenPosition, Vec2(30, 20));
    EXPECT_FALSE(f->wentDown);
    EXPECT_EQ(Input::touchCount(), 2);
    Input::PushPointerUp(2, {301, 301});
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetFinger(2)->wentUp);
    EXPECT_EQ(Input::GetFinger(2)->screenPosition, Vec2(301, 301));
    Input::PushPointerMove(7, {1, 1});  // unknown finger: ignored
    world.RunFrames(1);
    EXPECT_EQ(Input::GetFinger(2), nullptr);
    EXPECT_EQ(Input::fingers().size(), 1u);
}

TEST_F(InputTest, KeysWentDownThisFrameOnly) {
    Input::PushKey(KeyCode::Escape, true);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // A press and release between two frames is still seen down, then up.
    Input::PushKey(KeyCode::Y, true);
    Input::PushKey(KeyCode::Y, false);
    // Y's release waits a frame because its press is shown first, and this event, queued behind
    // it, waits too. The next frame shows Y down, the one after shows both keys up.
    Input::PushKey(KeyCode::Escape, false);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Y));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape))
        << "events keep their order behind a deferred one";
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Y));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Y));
    // Case does not matter here, Back is another name for Escape, and an unknown name gives None,
    // which a shot script rejects while parsing.
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("Back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
    EXPECT_EQ(KeyCodeFromName("Nope"), KeyCode::None);
}

TEST_F(InputTest, TextAndComposition) {
    std::vector<bool> calls;
    Input::SetTextInputHandler([&](bool on) { calls.push_back(on); });
    Input::StartTextInput();
    // Starting again while active does not call the handler, hence the single true in calls.
    Input::StartTextInput();
    EXPECT_TRUE(Input::textInputActive());
    Input::PushComposition("にほ", 2);
    Input::PushText("日本");
    Input::PushText("語");
    world.RunFrames(1);
    EXPECT_EQ(Input::inputString(), "日本語");
    EXPECT_EQ(Input::compositionString(), "にほ");
    EXPECT_EQ(Input::compositionCursor(), 2);
    world.RunFrames(1);
    EXPECT_EQ(Input::inputString(), "");
    Input::StopTextInput();
    // Cleared by the stop itself, with no frame run in between.
    EXPECT_EQ(Input::compositionString(), "");
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // The handler outlives the test and refers to the local vector, so it has to be removed before
    // returning.
    Input::SetTextInputHandler({});
}

TEST_F(InputTest, ShotScriptsDriveInput) {
    auto s = ShotScript::Parse(
        R"([{"wait": 3}, {"tap": [12, 34]}, {"key": "Escape"}, {"tapButton": "Play"},
            {"tapObject": "Apple"}])");
    ASSERT_EQ(s.steps().size(), 5u);
    std::vector<Vec2> taps;
    bool escape = false;
    // Run advances the frames itself, so one-frame flags are gone when it returns; the hook
    // collects them while it runs.
    world.runtime().AddHook(FramePhase::Executor, [&] {
        for (auto& f : Input::fingers())
            if (f.wentDown)
                taps.push_back(f.screenPosition);
        escape = escape || Input::GetKeyDown(KeyCode::Escape);
    });
    ShotScript::SetButtonResolver([](const std::string& name) -> std::optional<Vec2> {
        if (name == "Play")
            return Vec2(360, 100);
        return std::nullopt;
    });
    // Objects have their own resolver: a button's name does not find an object, nor the reverse.
    ShotScript::SetObjectResolver([](const std::string& name) -> std::optional<Vec2> {
        if (name == "Apple")
            return Vec2(200, 500);
        return std::nullopt;
    });
    int64_t before = Time::frameCount();
    EXPECT_TRUE(s.Run(world.runtime()));
    // The wait takes 3 frames and each of the four input steps 2, one for the press and one for
    // the release: 11 in all.
    EXPECT_EQ(Time::frameCount() - before, 3 + 2 + 2 + 2 + 2);
    EXPECT_EQ(taps, (std::vector<Vec2>{{12, 34}, {360, 100}, {200, 500}}));
    EXPECT_TRUE(escape);
    // A name can be looked up only while running, so a missing one makes Run return false where a
    // malformed script throws in Parse.
    for (const char* missing : {R"([{"tapButton": "Missing"}])", R"([{"tapButton": "Apple"}])",
                                R"([{"tapObject": "Play"}])"})
        EXPECT_FALSE(ShotScript::Parse(missing).Run(world.runtime())) << missing;
    ShotScript::SetButtonResolver({});
    ShotScript::SetObjectResolver({});
    EXPECT_FALSE(ShotScript::Parse(R"([{"tapObject": "Apple"}])").Run(world.runtime()));

    // The longest wait accepted is 36000. The huge values have to be refused before any narrowing:
    // 18446744073709551615 would turn into -1 as a signed 64-bit number, and 1e300 does not fit a
    // float.
    for (const char* bad :
         {"{}", "[1]", R"([{"wait": -1}])", R"([{"tapObject": 3}])", R"([{"tap": [1]}])",
          R"([{"key": "Nope"}])", R"([{"jump": 1}])", "not json", R"([{"wait": 2147483647}])",
          R"([{"wait": 99999999999}])", R"([{"wait": 18446744073709551615}])",
          R"([{"wait": 36001}])", R"([{"tap": [1e300, 5]}])"})
        EXPECT_THROW(ShotScript::Parse(bad), std::runtime_error) << bad;
    EXPECT_EQ(ShotScript::Parse(R"([{"wait": 36000}])").steps().at(0).frames, 36000);
    // Nesting this deep has to end in an exception and not in a stack used up by recursion.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(ShotScript::Parse(deep), std::runtime_error);
    std::string many = "[";
    // The <= makes one step more than kMaxSteps. Each step is valid by itself, so the count alone
    // causes the throw.
    for (size_t i = 0; i <= ShotScript::kMaxSteps; ++i)
        many += std::string(i ? "," : "") + R"({"wait":0})";
    EXPECT_THROW(ShotScript::Parse(many + "]"), std::runtime_error);
}

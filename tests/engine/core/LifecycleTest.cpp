/*
 * Pins down the order in which components wake, start, update and die, and how a frame's phases
 * follow one another. Most tests build a small tree of Recorder components, clear the shared
 * journal, perform one action or run frames, and compare the journal with an exact list. Clearing
 * just before the action matters, since setting up the tree writes entries of its own. The closing
 * test covers exceptions thrown from frame hooks and signal listeners, which must be logged
 * without stopping their neighbours.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

using namespace engine;
using core_test::Journal;
using core_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// The journal is static and would carry entries over from the previous test, so SetUp empties it;
// the world is a member and is therefore new for each test.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    engine::testing::World world;

    // Adds a Recorder and gives it a tag. On an active object "r.Awake" is already written by
    // then, and the loop turns it into "a.Awake" for the tag "a". It rewrites any entry still
    // starting with "r.", including those of other untagged recorders. Per-frame entries are off
    // unless asked for, unlike in Recorder itself.
    Recorder* Add(GameObject* go, const std::string& tag, bool frames = false) {
        auto* r = go->AddComponent<Recorder>();
        // Awake/OnEnable ran inside AddComponent with the default tag; rename them.
        for (auto& e : Journal())
            if (e.rfind("r.", 0) == 0)
                e = tag + e.substr(1);
        r->m_sTag = tag;
        r->m_bRecordFrames = frames;
        return r;
    }
};

TEST_F(Lifecycle, AddToActiveObjectAwakensAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("A");
    Add(go, "a", true);
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
    Journal().clear();
    // Makes one fixed step fit one frame. With the usual step of 0.02 s, a first frame of 1/60 s,
    // about 0.0167 s, would hold no FixedUpdate.
    world.clock().SetFixedDeltaTime(1.0f / 60.0f);
    world.RunFrames(1);
    EXPECT_EQ(Journal(), (Strings{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    Journal().clear();
    world.RunFrames(1);
    EXPECT_EQ(Journal(), (Strings{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilFirstActivation) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Add(go, "a");
    world.RunFrames(2);
    EXPECT_TRUE(Journal().empty());
    go->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
    // Start is not part of activation; it waits for the next frame. It comes last here because
    // per-frame entries are off.
    world.RunFrames(1);
    EXPECT_EQ(Journal().back(), "a.Start");
}

TEST_F(Lifecycle, SetActiveRecursesInTreeOrderAndRespectsChildFlags) {
    GameObject* root = GameObject::Create("Root");
    GameObject* kid = GameObject::Create("Kid", root->transform());
    GameObject* off = GameObject::Create("Off", root->transform());
    GameObject* grand = GameObject::Create("Grand", kid->transform());
    Add(root, "root");
    Add(kid, "kid");
    Add(off, "off");
    Add(grand, "grand");
    // Switched off by its own flag before the journal is cleared, so the changes to the root below
    // must pass it by in both directions.
    off->SetActive(false);
    Journal().clear();

    root->SetActive(false);
    EXPECT_EQ(Journal(), (Strings{"root.OnDisable", "kid.OnDisable", "grand.OnDisable"}));
    // The node's own flag stays set while an ancestor is off, which is how it comes back when the
    // root does.
    EXPECT_FALSE(grand->activeInHierarchy());
    EXPECT_TRUE(grand->activeSelf());
    Journal().clear();

    root->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"root.OnEnable", "kid.OnEnable", "grand.OnEnable"}));
    Journal().clear();
    off->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"off.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrStart) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = Add(go, "a", true);
    // Disabled before the object was ever active, so the activation below separates the two
    // conditions: Awake needs only an active object, while OnEnable and Start also need an enabled
    // component.
    r->SetEnabled(false);
    go->SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(Journal(), (Strings{"a.Awake"}));
    Journal().clear();
    r->SetEnabled(true);
    world.RunFrames(1);
    // The second frame of 1/60 s holds the first fixed step of 0.02 s.
    EXPECT_EQ(Journal(),
              (Strings{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndDestroyImmediateIsNot) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* child = GameObject::Create("Child", a->transform());
    Add(a, "a");
    Add(child, "child");
    Add(b, "b");
    // The raw pointers dangle once the objects are destroyed, so liveness is read through handles,
    // which turn null.
    Ref<GameObject> ra(a), rc(child), rb(b);
    world.RunFrames(1);
    Journal().clear();

    // Only schedules the destruction: the object stays reachable and no callback runs until the
    // frame below.
    Destroy(a);
    EXPECT_TRUE(ra.Get());
    EXPECT_TRUE(Journal().empty());
    world.RunFrames(1);
    EXPECT_FALSE(ra.Get());
    EXPECT_FALSE(rc.Get());
    // The subtree is disabled as a whole, parent first, before the first OnDestroy runs.
    EXPECT_EQ(Journal(),
              (Strings{"a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));

    Journal().clear();
    DestroyImmediate(b);
    EXPECT_FALSE(rb.Get());
    EXPECT_EQ(Journal(), (Strings{"b.OnDisable", "b.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingAnInactiveObjectSkipsDisableAndNeverAwokenSkipsDestroy) {
    GameObject* a = GameObject::Create("A");
    Add(a, "a");
    a->SetActive(false);
    GameObject* never = GameObject::Create("Never");
    never->SetActive(false);
    Add(never, "never");
    // Drops the OnDisable that came from deactivating the first object. What remains is one object
    // that woke and is owed an OnDestroy, and one that never woke and is owed nothing.
    Journal().clear();
    DestroyImmediate(a);
    DestroyImmediate(never);
    EXPECT_EQ(Journal(), (Strings{"a.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentDestroyLeavesTheNode) {
    GameObject* a = GameObject::Create("A");
    auto* r = Add(a, "a", true);
    Ref<Recorder> rr(r);
    Journal().clear();
    Destroy(r);
    // No FixedUpdate is expected below, because a single frame of 1/60 s is shorter than the 0.02
    // s step.
    world.RunFrames(1);
    EXPECT_FALSE(rr.Get());
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    // It was updated in the frame it was destroyed at the end of.
    EXPECT_EQ(Journal(),
              (Strings{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    GameObject* a = GameObject::Create("A");
    auto* r = Add(a, "a", false);
    Journal().clear();
    bool added = false;
    r->onUpdate = [&](Recorder& self) {
        // The callback runs in each later frame as well, so the flag keeps it from adding a second
        // component.
        if (added)
            return;
        added = true;
        auto* b = self.gameObject()->AddComponent<Recorder>();
        b->m_sTag = "b";
        Journal().push_back("added");
    };
    world.RunFrames(1);
    // b woke inside AddComponent (still under the default tag) but neither started nor updated.
    EXPECT_EQ(Journal(), (Strings{"a.Start", "r.Awake", "r.OnEnable", "added"}));
    Journal().clear();
    // The fixed step comes due in this frame: two frames make about 0.033 s, past the 0.02 s step.
    world.RunFrames(1);
    EXPECT_EQ(Journal(), (Strings{"b.Start", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST_F(Lifecycle, SelfDestroyImmediateInsideUpdateIsSafe) {
    GameObject* a = GameObject::Create("A");
    auto* r = Add(a, "a", false);
    // The lambda is stored in the very component it destroys, so the destruction happens while
    // that component's Update is still on the stack.
    r->onUpdate = [](Recorder& self) { DestroyImmediate(self.gameObject()); };
    GameObject* b = GameObject::Create("B");
    Add(b, "b", true);
    Journal().clear();
    world.RunFrames(2);
    // The second object must not lose an update when the entry before it vanishes in mid-pass, and
    // the first must be torn down just once over the two frames.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "b.Update"), 2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.OnDestroy"), 1);
}

// A page that finds it cannot run destroys itself from its Awake, while its object is being
// activated: the activation stops there (the sanitizer run checks nothing freed is read).
class SelfDestroyingAwake : public Component {
    TC_COMPONENT(SelfDestroyingAwake)
protected:
    void Awake() override {
        // Written first, so that nothing touches this component after the call that destroys its
        // object.
        Journal().push_back("s.Awake");
        DestroyImmediate(gameObject());
    }
};

TEST_F(Lifecycle, DestroyImmediateInsideAwakeDuringActivationIsSafe) {
    GameObject* page = GameObject::Create("Page");
    // Inactive while it is being filled, so that the wake-ups are held back and run together in
    // the activation below.
    page->SetActive(false);
    page->AddComponent<SelfDestroyingAwake>();
    Add(page, "after");
    GameObject::Create("Child", page->transform())->AddComponent<Recorder>()->m_sTag = "child";
    Ref<GameObject> ref(page);
    Journal().clear();
    page->SetActive(true);
    EXPECT_FALSE(ref.Get());
    // Neither the later component nor the child may wake, and having never woken they leave no
    // OnDestroy either.
    EXPECT_EQ(Journal(), (Strings{"s.Awake"}));
}

TEST_F(Lifecycle, ComponentsWithoutFrameHooksLeaveTheUpdateList) {
    for (int i = 0; i < 100; ++i)
        GameObject::Create("Idle" + std::to_string(i))->AddComponent<core_test::Idle>();
    // The flag only silences the journal. Recorder still overrides the frame callbacks, so it is
    // the one entry left beside a hundred idle components.
    GameObject::Create("Busy")->AddComponent<Recorder>()->m_bRecordFrames = false;
    world.RunFrames(2);
    EXPECT_EQ(world.runtime().UpdateListSize(), 1u);
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* a = GameObject::Create("A");
    Add(a, "a");
    Journal().clear();
    a->transform()->SetParent(off->transform());
    EXPECT_EQ(Journal(), (Strings{"a.OnDisable"}));
    Journal().clear();
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(Journal(), (Strings{"a.OnEnable"}));
}

TEST_F(Lifecycle, SceneChangeDestroysAllButSurvivors) {
    GameObject* keep = GameObject::Create("Keep");
    GameObject* drop = GameObject::Create("Drop");
    Add(keep, "keep");
    Add(drop, "drop");
    DontDestroyOnLoad(keep);
    Journal().clear();
    // The change takes effect inside the call; the results are checked without running a frame.
    world.runtime().LoadScene("Next");
    EXPECT_EQ(Journal(), (Strings{"drop.OnDisable", "drop.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(GameObject::Find("Drop"), nullptr);
}

TEST_F(Lifecycle, FrameOrderOfPhasesAndHooks) {
    Strings order;
    auto& rt = world.runtime();
    world.clock().SetFixedDeltaTime(1.0f / 60.0f);
    rt.AddHook(FramePhase::Input, [&] { order.push_back("Input"); });
    rt.AddHook(FramePhase::Physics, [&] { order.push_back("Physics"); });
    rt.AddHook(FramePhase::Tweening, [&] { order.push_back("Tweening"); });
    rt.AddHook(FramePhase::AfterLateUpdate, [&] { order.push_back("AfterLateUpdate"); });
    rt.AddHook(FramePhase::Executor, [&] { order.push_back("Executor"); });
    rt.AddHook(FramePhase::Messages, [&] { order.push_back("Messages"); });
    rt.AddHook(FramePhase::Render, [&] { order.push_back("Render"); });
    GameObject* a = GameObject::Create("A");
    auto* r = Add(a, "a", true);
    // The string list is passed as a parameter rather than captured. A coroutine's parameters live
    // in its own frame, while captures belong to the lambda object, a temporary that is gone
    // before the routine resumes.
    r->StartRoutine([](Strings& o) -> Routine {
        for (;;) {
            co_await NextFrame();
            o.push_back("Routine");
        }
    }(order));
    // A second Recorder on the same object keeps the default tag, which is why the last journal
    // entry below starts with "r.".
    a->AddComponent<Recorder>()->OnMessage(
        "Ping", [&](const std::string& t) { order.push_back("Message:" + t); });
    // Gets start-up out of the way, so that the next frame shows the steady order.
    world.RunFrames(1);
    order.clear();
    Journal().clear();
    rt.SendMessage("A", "Ping", "x");
    // The object is already marked for destruction, yet in the coming frame it still updates,
    // resumes its routine and receives the queued message.
    Destroy(a);
    r->onUpdate = [&](Recorder&) { order.push_back("Update"); };
    world.RunFrames(1);
    EXPECT_EQ(order, (Strings{"Input", "Physics", "Update", "Routine", "Tweening",
                              "AfterLateUpdate", "Executor", "Messages", "Message:x", "Render"}));
    EXPECT_EQ(Journal().back(), "r.OnDestroy");
}

}  // namespace

namespace {

TEST(FailureContainment, AThrowingFrameHookOrListenerCostsOnlyItself) {
    engine::testing::World world;
    int after = 0, listeners = 0;
    engine::log::Capture log;
    auto bad = world.runtime().AddHook(engine::FramePhase::Input,
                                       [] { throw std::out_of_range("no level 0"); });
    world.runtime().AddHook(engine::FramePhase::Input, [&] { ++after; });
    // An int is not a std::exception and carries no text, so it has to be caught separately and is
    // logged as unknown.
    world.runtime().AddHook(engine::FramePhase::Render, [] { throw 7; });
    world.RunFrames(3);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(log.Count("A frame hook failed: no level 0"), 3u);
    EXPECT_EQ(log.Count("unknown exception"), 3u);
    world.runtime().RemoveHook(bad);

    engine::Signal<> click;
    // The throwing listener is added first, so the count below shows that the call went on past
    // it.
    click.AddListener([] { throw std::runtime_error("click failed"); });
    click.AddListener([&] { ++listeners; });
    click.Invoke();
    EXPECT_EQ(listeners, 1);
    EXPECT_TRUE(log.Contains("A listener failed: click failed"));
}

}  // namespace

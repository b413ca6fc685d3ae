/*
 * Covers object handles, bound calls, node lookup and queued messages, mainly where an object is
 * destroyed, inactive or missing. The first two tests destroy an object and create new ones in its
 * place, so that a handle relying on the storage alone would reach a stranger. The node tests work
 * on small trees and look at names, paths, sibling order and active flags. The message test queues
 * calls outside a frame and checks that they arrive only once a frame runs.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Recorder.h"

#include <thread>
#include "engine/core/Bind.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

TEST(Refs, ReadNullAfterDestroyEvenWhenTheSlotIsReused) {
    engine::testing::World world;
    GameObject* a = GameObject::Create("A");
    auto* comp = a->AddComponent<core_test::Idle>();
    Ref<GameObject> ra(a);
    Ref<core_test::Idle> rc(comp);
    Ref<Component> rbase = rc;  // upcast keeps the handle
    EXPECT_EQ(rbase.Get(), comp);
    DestroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rbase);
    // New objects take the freed slots; the old handles must still read null.
    std::vector<GameObject*> fresh;
    // Several objects are made so that reuse of the freed slots is likely to happen.
    for (int i = 0; i < 8; ++i) fresh.push_back(GameObject::Create("N"));
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(rc.Get(), nullptr);
    // A Ref of the wrong type reads null.
    Ref<Object> any(fresh[0]);
    EXPECT_EQ(any.Cast<Transform>().Get(), nullptr);
    EXPECT_EQ(any.Cast<GameObject>().Get(), fresh[0]);
}

// A component whose methods record what reached them.
class Tally : public Component {
    TC_COMPONENT(Tally)
public:
    int m_iTotal = 0;
    std::vector<std::string> m_lSeen;

    // Returns the running total, so a test can see both that the call arrived and that its result
    // came back.
    int Add(int n) {
        m_iTotal += n;
        return m_iTotal;
    }
    // Takes one argument to read and one to write, which shows whether a bound call passes
    // references through or works on copies.
    void Note(const std::string& text, std::vector<std::string>& out) {
        m_lSeen.push_back(text);
        out.push_back(text + "!");
    }
    std::string Label() const { return "tally " + std::to_string(m_iTotal); }
};

TEST(Binds, ForwardWhileTheObjectLivesAndDoNothingOnceItIsGone) {
    engine::testing::World world;
    GameObject* a = GameObject::Create("A");
    auto* tally = a->AddComponent<Tally>();
    std::function<int(int)> add = engine::Bind<&Tally::Add>(tally);
    std::function<void(const std::string&, std::vector<std::string>&)> note =
        engine::Bind<&Tally::Note>(tally);
    auto label = engine::Bind<&Tally::Label>(tally);
    // The lambda form receives the live object as its first argument. From a total of 5 the two
    // calls return 6 and 7, and their sum is the same in either order.
    auto twice = engine::Bind(tally, [](Tally& t, int n) { return t.Add(n) + t.Add(n); });
    int calls = 0;
    // Counts in a local variable, which can still be read after the component is gone.
    auto touch = engine::Bind(tally, [&calls](Tally&) { ++calls; });

    EXPECT_EQ(add(2), 2);
    EXPECT_EQ(add(3), 5) << "the method's result comes back";
    std::vector<std::string> out;
    note("hi", out);
    EXPECT_EQ(tally->m_lSeen, std::vector<std::string>{"hi"});
    EXPECT_EQ(out, std::vector<std::string>{"hi!"})
        << "a reference argument reaches the caller's object";
    EXPECT_EQ(label(), "tally 5");
    EXPECT_EQ(twice(1), 6 + 7);
    touch();
    EXPECT_EQ(calls, 1);

    DestroyImmediate(a);
    for (int i = 0; i < 8; ++i) GameObject::Create("N")->AddComponent<Tally>();  // reuse the slots
    EXPECT_EQ(add(4), 0) << "a gone object gives the value-initialised result";
    note("late", out);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(label(), "");
    EXPECT_EQ(twice(1), 0);
    touch();
    EXPECT_EQ(calls, 1) << "the lambda is not called for a gone object";
}

TEST(Nodes, FindByNameAndPathSkipsInactiveAndHidden) {
    engine::testing::World world;
    GameObject* root = GameObject::Create("Canvas");
    GameObject* top = GameObject::Create("Top", root->transform());
    GameObject* energy = GameObject::Create("Energy", top->transform());
    GameObject* hidden = GameObject::Create("Secret");
    hidden->SetHidden(true);
    EXPECT_EQ(GameObject::Find("Energy"), energy);
    EXPECT_EQ(GameObject::Find("Canvas/Top/Energy"), energy);
    EXPECT_EQ(root->transform()->Find("Top/Energy"), energy->transform());
    // The path climbs to Top and comes back down, so the node finds itself.
    EXPECT_EQ(energy->transform()->Find("../Energy"), energy->transform());
    EXPECT_EQ(root->transform()->FindDeep("Energy"), energy->transform());
    EXPECT_EQ(energy->transform()->PathFrom(root->transform()), "Top/Energy");
    EXPECT_EQ(GameObject::Find("Secret"), nullptr);
    top->SetActive(false);
    // Energy's own flag is still set; its inactive parent is enough to hide it from the search by
    // name.
    EXPECT_EQ(GameObject::Find("Energy"), nullptr);
    EXPECT_EQ(root->transform()->Find("Top/Energy"), energy->transform());  // transforms see all
}

TEST(Nodes, SiblingOrderAndComponentSearch) {
    engine::testing::World world;
    GameObject* p = GameObject::Create("P");
    GameObject* a = GameObject::Create("a", p->transform());
    GameObject* b = GameObject::Create("b", p->transform());
    GameObject* c = GameObject::Create("c", p->transform());
    // The order becomes c, a, b, which puts a at index 1.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // With three children the last index is 2, so the order becomes c, b, a.
    a->transform()->SetSiblingIndex(5);  // clamps to last
    EXPECT_EQ(p->transform()->GetChild(2), a->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);

    auto* deep = b->AddComponent<core_test::Idle>();
    EXPECT_EQ(p->GetComponentInChildren<core_test::Idle>(), deep);
    b->SetActive(false);
    EXPECT_EQ(p->GetComponentInChildren<core_test::Idle>(), nullptr);
    EXPECT_EQ(p->GetComponentInChildren<core_test::Idle>(true), deep);
    // Counts P itself and its three children, b included although it is inactive.
    EXPECT_EQ(p->GetComponentsInChildren<Transform>(true).size(), 4u);
    // The search upwards begins at the node itself, so b finds its own transform and not its
    // parent's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
    // Relies on the installed check handler, which turns the refused call into a non-fatal test
    // failure.
    EXPECT_NONFATAL_FAILURE(p->transform()->SetParent(a->transform()),
                            "cannot parent 'P' under itself");
    EXPECT_EQ(a->transform()->parent(), p->transform()) << "the refused move changes nothing";
}

TEST(Messages, DeliveredBetweenFramesToNamedActiveObjects) {
    engine::testing::World world;
    GameObject* bridge = GameObject::Create("NativeBridge");
    auto* r = bridge->AddComponent<core_test::Idle>();
    std::vector<std::string> got;
    r->OnMessage("OnVideo", [&](const std::string& t) { got.push_back(t); });
    engine::log::Capture cap;
    // From another thread too: delivery is still on the frame.
    std::thread t([&] { world.runtime().SendMessage("NativeBridge", "OnVideo", "done"); });
    // Joining first guarantees that the message is queued before the frame below runs.
    t.join();
    world.runtime().SendMessage("NativeBridge", "Unknown", "x");
    world.runtime().SendMessage("Nobody", "OnVideo", "x");
    // Sending only queues: nothing has been delivered yet, not even the message with a matching
    // receiver.
    EXPECT_TRUE(got.empty());
    world.RunFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{"done"});
    // Messages that find no receiver or no object are dropped with a log line and do not disturb
    // the one that was delivered.
    EXPECT_TRUE(cap.Contains("Unknown has no receiver"));
    EXPECT_TRUE(cap.Contains("no active object named 'Nobody'"));
}

}  // namespace

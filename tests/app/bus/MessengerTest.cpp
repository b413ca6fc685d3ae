#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "app/bus/EventChannel.h"
#include "app/bus/Messages.h"
#include "app/bus/Messenger.h"
#include "framework/async/Exceptions.h"

using namespace game;

namespace {

// Runs posted calls when told to.
class QueueContext : public ISynchronizationContext {
public:
    void Post(std::function<void()> call) override {
        std::lock_guard lock(m_oLock);
        m_lCalls.push_back(std::move(call));
    }
    size_t RunAll() {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(m_oLock);
            calls.swap(m_lCalls);
        }
        for (auto& c : calls) c();
        return calls.size();
    }

private:
    std::mutex m_oLock;
    std::vector<std::function<void()>> m_lCalls;
};

struct NoCopy {
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
    int value = 7;
};

TEST(Messenger, DeliversByTypeAndChannelOnly) {
    Messenger bus;
    std::vector<std::string> got;
    auto onFind = bus.Subscribe<int>(EventChannel::FindModelItem, [&](const int& v) {
        got.push_back("int@find " + std::to_string(v));
    });
    auto onFlag = bus.Subscribe<bool>(EventChannel::FindModelItem,
                                      [&](const bool&) { got.push_back("bool@find"); });
    auto onShake = bus.Subscribe<int>(EventChannel::ShakeModel,
                                      [&](const int&) { got.push_back("int@shake"); });
    auto onNone = bus.Subscribe<int>([&](const int&) { got.push_back("int@none"); });

    bus.Publish(EventChannel::FindModelItem, 0);
    EXPECT_EQ(got, std::vector<std::string>{"int@find 0"});
    got.clear();
    bus.Publish(5);
    EXPECT_EQ(got, std::vector<std::string>{"int@none"});
    got.clear();
    bus.Publish(EventChannel::FindModelItem, true);
    bus.Publish(EventChannel::SetTimerStat, 1);  // nobody listens there
    bus.Publish(std::string("x"));               // nor for this type
    EXPECT_EQ(got, std::vector<std::string>{"bool@find"});
}

TEST(Messenger, EverySubscriberGetsItAndAThrowingHandlerStopsNoOne) {
    Messenger bus;
    int a = 0, b = 0;
    auto s1 = bus.Subscribe<int>("C", [&](const int& v) { a += v; });
    auto bad = bus.Subscribe<int>("C", [&](const int&) { throw std::runtime_error("boom"); });
    auto s2 = bus.Subscribe<int>("C", [&](const int& v) { b += v; });
    EXPECT_NO_THROW(bus.Publish("C", 3));
    EXPECT_NO_THROW(bus.Publish("C", 4));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
}

TEST(Messenger, DisposeAndDroppingStopDeliveries) {
    Messenger bus;
    int n = 0;
    auto sub = bus.Subscribe<int>([&](const int&) { ++n; });
    bus.Publish(1);
    sub->Dispose();
    bus.Publish(1);
    sub->Dispose();  // second time: nothing
    EXPECT_EQ(n, 1);
    EXPECT_EQ(bus.SubscriptionCount("", typeid(int)), 0u);

    // Nobody holds the subscription: it leaves the bus.
    bus.Subscribe<int>([&](const int&) { ++n; });
    bus.Publish(1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(bus.SubscriptionCount("", typeid(int)), 0u);
}

TEST(Messenger, HandlersMaySubscribeAndDisposeDuringADispatch) {
    Messenger bus;
    int first = 0, late = 0;
    std::shared_ptr<ISubscription<int>> self, added;
    self = bus.Subscribe<int>("P", [&](const int&) {
        ++first;
        self->Dispose();  // the page destroys itself in its handler
        added = bus.Subscribe<int>("P", [&](const int&) { ++late; });
    });
    bus.Publish("P", 1);
    bus.Publish("P", 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

// A handler may drop subscriptions, its own included, and publish again: nothing that was
// dropped is called afterwards, and what a dropped handler holds is let go once no dispatch
// runs over it any more.
TEST(Messenger, HandlersMayDropSubscriptionsAndPublishAgainDuringADispatch) {
    Messenger bus;
    std::vector<std::string> calls;
    auto held = std::make_shared<int>(5);
    std::weak_ptr<int> watch = held;
    std::shared_ptr<ISubscription<int>> victim, self, nested;
    victim = bus.Subscribe<int>(
        "D", [&calls, held](const int&) { calls.push_back("victim " + std::to_string(*held)); });
    held.reset();
    self = bus.Subscribe<int>("D", [&](const int& v) {
        calls.push_back("self " + std::to_string(v));
        if (v != 1)
            return;
        victim.reset();  // the last handle: the subscription goes
        self.reset();    // its own last handle, while this very handler runs
        EXPECT_FALSE(watch.expired()) << "freed while a dispatch may still walk over it";
        bus.Publish("D", 2);  // nested: neither dropped subscription hears it
        calls.push_back("self still runs " + std::to_string(v));
    });
    nested = bus.Subscribe<int>(
        "D", [&](const int& v) { calls.push_back("nested " + std::to_string(v)); });
    bus.Publish("D", 1);
    EXPECT_TRUE(watch.expired());
    bus.Publish("D", 3);
    // Delivery order is not defined: compare as sets of what each publication reached.
    std::multiset<std::string> got(calls.begin(), calls.end());
    EXPECT_EQ(got.count("self 1"), 1u);
    EXPECT_EQ(got.count("self still runs 1"), 1u);
    EXPECT_EQ(got.count("self 2"), 0u);
    EXPECT_EQ(got.count("self 3"), 0u);
    EXPECT_EQ(got.count("nested 2"), 1u);
    EXPECT_EQ(got.count("nested 3"), 1u);
    EXPECT_LE(got.count("victim 5"), 1u);  // only if it came before `self` in the first dispatch
    EXPECT_EQ(bus.SubscriptionCount("D", typeid(int)), 1u);
}

TEST(Messenger, RunTimeTypedSubscriptionsAndObjectPublications) {
    Messenger bus;
    std::vector<int> typed;
    std::vector<std::any> objects;
    auto t = bus.Subscribe<int>("R", [&](const int& v) { typed.push_back(v); });
    auto o = bus.Subscribe("R", typeid(int), [&](const std::any& v) { objects.push_back(v); });
    bus.Publish("R", 9);
    bus.PublishObject("R", typeid(int), std::any(11));
    bus.PublishObject("R", typeid(int), std::any());  // null passes
    EXPECT_EQ(typed, (std::vector<int>{9, 11, 0}));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(std::any_cast<int>(objects[0]), 9);
    EXPECT_EQ(std::any_cast<int>(objects[1]), 11);
    EXPECT_FALSE(objects[2].has_value());
    EXPECT_THROW(bus.PublishObject("R", typeid(int), std::any(std::string("no"))),
                 InvalidCastException);

    // Values published as objects reach the object-typed subscribers.
    int anyCount = 0;
    auto a = bus.Subscribe<std::any>([&](const std::any&) { ++anyCount; });
    bus.Publish(std::any(std::string("s")));
    EXPECT_EQ(anyCount, 1);
}

TEST(Messenger, ObserveOnPostsToTheContextAndRefusesNull) {
    Messenger bus;
    auto context = std::make_shared<QueueContext>();
    std::vector<int> got;
    auto sub = bus.Subscribe<int>([&](const int& v) { got.push_back(v); });
    EXPECT_EQ(sub->ObserveOn(context), sub);
    {
        int value = 42;
        bus.Publish(value);
    }  // the posted call keeps its own copy
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(context->RunAll(), 1u);
    EXPECT_EQ(got, std::vector<int>{42});
    try {
        sub->ObserveOn(nullptr);
        FAIL() << "expected an argument-null error";
    } catch (const async::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "context");
    }
    // A disposed subscription's pending nothing: later publications are not posted.
    sub->Dispose();
    bus.Publish(1);
    EXPECT_EQ(context->RunAll(), 0u);
}

TEST(Messenger, RecordsThatCannotBeCopiedGoByReference) {
    Messenger bus;
    NoCopy record;
    const NoCopy* seen = nullptr;
    auto sub = bus.Subscribe<NoCopy>([&](const NoCopy& r) { seen = &r; });
    bus.Publish(record);
    EXPECT_EQ(seen, &record);
}

TEST(Messenger, RecordMessagesCarryTheirValues) {
    Messenger bus;
    PropertyChangedMessage<int> seen(0, 0, "");
    auto sub = bus.Subscribe<PropertyChangedMessage<int>>(
        [&](const PropertyChangedMessage<int>& m) { seen = m; });
    bus.Publish(PropertyChangedMessage<int>(1, 2, "Gold"));
    EXPECT_EQ(seen.OldValue, 1);
    EXPECT_EQ(seen.NewValue, 2);
    EXPECT_EQ(seen.PropertyName, "Gold");
    EXPECT_FALSE(seen.Sender);
}

TEST(Messenger, KeysAreDistinctGuids) {
    Messenger bus;
    auto a = bus.Subscribe<int>([](const int&) {});
    auto b = bus.Subscribe<int>([](const int&) {});
    auto& ka = std::dynamic_pointer_cast<SubscriptionBase>(a)->Key();
    auto& kb = std::dynamic_pointer_cast<SubscriptionBase>(b)->Key();
    EXPECT_NE(ka, kb);
    ASSERT_EQ(ka.size(), 36u);
    EXPECT_EQ(ka[8], '-');
    EXPECT_EQ(ka[14], '4');
}

// Publishers and subscribers on several threads at once (run under TSan in CI).
TEST(Messenger, ConcurrentPublishersSubscribersAndDisposals) {
    Messenger bus;
    std::atomic<int> received{0};
    auto keep = bus.Subscribe<int>("T", [&](const int& v) { received += v; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < 4; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < 2000; ++i) bus.Publish(p % 2 ? "T" : "U", 1);
        });
    threads.emplace_back([&] {
        while (!stop) {
            auto s = bus.Subscribe<int>("T", [](const int&) {});
            auto u = bus.Subscribe<int>("U", [](const int&) {});
            s->Dispose();
        }  // u dropped here
    });
    for (int p = 0; p < 4; ++p) threads[p].join();
    stop = true;
    threads.back().join();
    EXPECT_EQ(received.load(), 4000);
    EXPECT_EQ(bus.SubscriptionCount("T", typeid(int)), 1u);
    EXPECT_EQ(bus.SubscriptionCount("U", typeid(int)), 0u);
}

// Short-lived subscriptions whose handlers use what they hold, dropped while other threads
// publish to them: under the sanitizers a handler freed too early shows as a use after free.
TEST(Messenger, SubscriptionsDroppedWhileOthersPublishAreFreedSafely) {
    Messenger bus;
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::atomic<int> publishing{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < 3; ++p)
        threads.emplace_back([&] {
            ++publishing;
            while (!stop) bus.Publish("S", 1);
        });
    while (publishing < 3) std::this_thread::yield();
    for (int i = 0; i < 3000; ++i) {
        auto state = std::make_shared<std::vector<int>>(16, i);
        auto sub =
            bus.Subscribe<int>("S", [state, &calls](const int& v) { calls += (*state)[v] >= 0; });
        if (i % 3 == 0)
            sub->Dispose();
        // The last one stays until a publisher has reached it.
        while (i == 2999 && calls == 0) std::this_thread::yield();
    }
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(bus.SubscriptionCount("S", typeid(int)), 0u);
}

}  // namespace

// Publishing on the message bus: a typed value to 1 and to 10 subscribers, without a channel
// and on a channel, and to nobody. Handlers add the value up so that the calls are not
// folded away.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"

using namespace game;

namespace {

// Argument: subscribers. Publishes without a channel.
void BM_PublishTyped(benchmark::State& state) {
    Messenger bus;
    long sum = 0;
    std::vector<std::shared_ptr<ISubscription<int>>> subs;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(bus.Subscribe<int>([&sum](const int& v) { sum += v; }));
    int value = 1;
    for (auto _ : state) {
        bus.Publish(value);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["subscribers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PublishTyped)->Arg(1)->Arg(10);

// Argument: subscribers. Publishes on a channel that also carries other types.
void BM_PublishOnChannel(benchmark::State& state) {
    Messenger bus;
    long sum = 0;
    std::vector<std::shared_ptr<IDisposable>> subs;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(
            bus.Subscribe<int>(EventChannel::FreezingTime, [&sum](const int& v) { sum += v; }));
    subs.push_back(bus.Subscribe<bool>(EventChannel::FreezingTime, [](const bool&) {}));
    subs.push_back(bus.Subscribe<int>(EventChannel::ShakeModel, [](const int&) {}));
    int value = 1;
    for (auto _ : state) {
        bus.Publish(EventChannel::FreezingTime, value);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["subscribers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PublishOnChannel)->Arg(1)->Arg(10);

void BM_PublishToNobody(benchmark::State& state) {
    Messenger bus;
    auto other = bus.Subscribe<int>([](const int&) {});
    for (auto _ : state) bus.Publish(EventChannel::SetTimerStat, true);
}
BENCHMARK(BM_PublishToNobody);

}  // namespace

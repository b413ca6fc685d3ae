#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/tween/AnimalBase.h"
#include "framework/tween/AnimalDriveComponent.h"
#include "framework/tween/PositionAnimal.h"

using namespace tween;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frames until every construction-time attachment has reached the main thread, so that their
// executor work stays out of the measured frames.
void DrainAttachments(engine::Runtime& runtime) {
    while (AnimalBase::PendingAttachCount() > 0) {
        runtime.Frame(kFrame);
        std::this_thread::yield();
    }
}

std::vector<std::shared_ptr<AnimalBase>> MakeTweens(int n, bool withValue, float* sink) {
    std::vector<std::shared_ptr<AnimalBase>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto t = AnimalBase::Create();
        t->SetTotalTime(1e6f).SetEasing(Ease::OutQuad);
        if (withValue)
            t->SetCurrentAction([sink](float v) { *sink += v; }, false);
        t->Play();
        tweens.push_back(std::move(t));
    }
    return tweens;
}

}  // namespace

// One whole frame of a runtime whose driver has N registered tweens in their value phase, each
// feeding one callback. N = 0 is the frame's own cost.
static void BM_FrameWithTweens(benchmark::State& state) {
    engine::Runtime runtime;
    float sink = 0;
    auto tweens = MakeTweens(static_cast<int>(state.range(0)), true, &sink);
    DrainAttachments(runtime);
    for (int i = 0; i < 3; ++i) runtime.Frame(kFrame);  // through the start and delay steps
    for (auto _ : state) runtime.Frame(kFrame);
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] =
        static_cast<double>(AnimalDriveComponent::GetInstance()->Count(UpdaterTypeEnum::Update));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with tweens that have no value callback (timers waiting out their duration).
static void BM_FrameWithSilentTweens(benchmark::State& state) {
    engine::Runtime runtime;
    float sink = 0;
    auto tweens = MakeTweens(static_cast<int>(state.range(0)), false, &sink);
    DrainAttachments(runtime);
    for (int i = 0; i < 3; ++i) runtime.Frame(kFrame);
    for (auto _ : state) runtime.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithSilentTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Stopping every one of 10 000 registered tweens, then the frame that sweeps them out.
static void BM_StopAllThenFrame(benchmark::State& state) {
    engine::Runtime runtime;
    float sink = 0;
    auto tweens = MakeTweens(10000, true, &sink);
    DrainAttachments(runtime);
    runtime.Frame(kFrame);
    for (auto _ : state) {
        for (auto& t : tweens) t->Stop();
        runtime.Frame(kFrame);
        state.PauseTiming();
        for (auto& t : tweens) t->Play();
        runtime.Frame(kFrame);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StopAllThenFrame)->Unit(benchmark::kMicrosecond);

// One frame with N position tweens, each moving an object of its own: the value callbacks of
// the tween kinds, writing to a transform.
static void BM_FrameWithPositionTweens(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < state.range(0); ++i) {
        auto* move = engine::GameObject::Create("Moved")->AddComponent<PositionAnimal>();
        move->m_v3EndPosition = engine::Vec3(1, 2, 3);
        move->Animal().SetTotalTime(1e6f);
    }
    DrainAttachments(runtime);
    for (int i = 0; i < 4; ++i) runtime.Frame(kFrame);  // the start step, then start and delay
    for (auto _ : state) runtime.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPositionTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

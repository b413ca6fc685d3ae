// Level 100 (every kind, 222 objects) headless on the real templates, from the level start:
// every frame's wall time over 15 s of play at 60 frames a second, a shake at 7 s included,
// with the frames of the start (the page, the drop) and the physics share apart.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/gameplay/LevelScene.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "gameplay/GameSceneManager.h"

using namespace engine;
using SteadyClock = std::chrono::steady_clock;

namespace {

SteadyClock::time_point g_tFixedStart;
bool g_bInStep = false;
double g_dPhysics = 0;

// Runs after every other FixedUpdate (added last): the physics step follows it.
class StepProbe : public Component {
    TC_COMPONENT(StepProbe)
protected:
    void FixedUpdate() override {
        g_tFixedStart = SteadyClock::now();
        g_bInStep = true;
    }
};

double Ms(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_Level100Frame(benchmark::State& state) {
    for (auto _ : state) {
        bench::LevelScene level;
        level.world().runtime().AddHook(FramePhase::Physics, [] {
            if (!g_bInStep)
                return;
            g_dPhysics +=
                std::chrono::duration<double, std::milli>(SteadyClock::now() - g_tFixedStart)
                    .count();
            g_bInStep = false;
        });
        GameObject::Create("Probe")->AddComponent<StepProbe>();
        bench::FrameTimes all, start;
        double total = 0;
        g_dPhysics = 0;
        level.ShowHome(100);
        auto t0 = SteadyClock::now();
        level.Open(100, 100);
        auto t1 = SteadyClock::now();
        all.Add(Ms(t0, t1));
        start.Add(Ms(t0, t1));
        double asleepAt = -1;
        const int frames = 15 * 60;
        for (int f = 1; f < frames; ++f) {
            if (f == 7 * 60)
                level.Shake();
            bool starting = level.Spawning();
            t0 = SteadyClock::now();
            level.world().RunFrames(1);
            t1 = SteadyClock::now();
            all.Add(Ms(t0, t1));
            if (starting)
                start.Add(Ms(t0, t1));
            if (asleepAt < 0 && level.Asleep())
                asleepAt = f / 60.0;
        }
        for (double v : all.ms) total += v;
        state.SetIterationTime(total / 1e3);
        state.counters["median_ms"] = all.Median();
        state.counters["worst_ms"] = all.Worst();
        state.counters["start_frames"] = static_cast<double>(start.ms.size());
        state.counters["start_worst_ms"] = start.Worst();
        state.counters["open_ms"] = start.ms.front();
        state.counters["asleep_s"] = asleepAt;
        state.counters["objects"] =
            static_cast<double>(game::GameSceneManager::Instance()->m_lModelItems.size());
        state.counters["logic_share"] = total > 0 ? (total - g_dPhysics) / total : 0;
    }
}

}  // namespace

BENCHMARK(BM_Level100Frame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// How soon the level-100 heap falls asleep after the drop, over many random heaps: each seed
// is a different heap (kinds and drop points), played headless at 60 frames a second from the
// level start. Reports the worst and the median seconds, and the seed of the worst heap.
// Against a heap put to sleep too early it also wakes every sleeping heap and reports how far
// the object that drops most falls in the next 1.5 s, and how many heaps drop more than 25 cm
// (a heap that slept at rest only shuffles).
// TC_HEAP_WIDE=1 adds the sweep over 201 heaps; TC_HEAP_SEEDS_VERBOSE=1 prints every seed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/gameplay/LevelScene.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/WakeAndDrop.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/ModelItem.h"

namespace {

struct Heap {
    double asleep;  // seconds of game time from the level start, or the limit
    float drop;     // the largest drop after waking it (0 when it never slept)
};

// Wakes every body and lets 1.5 s pass; returns the largest drop.
float LargestDropAfterWaking(bench::LevelScene& level) {
    std::vector<engine::Rigidbody*> bodies;
    for (const engine::Ref<game::ModelItem>& m : game::GameSceneManager::Instance()->m_lModelItems)
        if (auto* rb = m ? m->GetComponent<engine::Rigidbody>() : nullptr)
            bodies.push_back(rb);
    return engine::testing::LargestDropAfterWaking(bodies, level.world(), 1.5);
}

Heap Settle(uint32_t seed, double limit) {
    bench::LevelScene level;
    level.ShowHome(100);
    level.Open(100, seed);
    const int frames = static_cast<int>(limit * 60);
    for (int f = 1; f < frames; ++f) {
        level.world().RunFrames(1);
        if (!level.Spawning() && level.Asleep())
            return {f / 60.0, LargestDropAfterWaking(level)};
    }
    return {limit, 0};
}

// Argument: the number of seeds (1 to N, and 100).
void BM_HeapAsleepOverSeeds(benchmark::State& state) {
    const bool verbose = std::getenv("TC_HEAP_SEEDS_VERBOSE") != nullptr;
    for (auto _ : state) {
        std::vector<uint32_t> seeds;
        for (uint32_t s = 1; s <= static_cast<uint32_t>(state.range(0)); ++s) seeds.push_back(s);
        seeds.push_back(100);
        std::vector<double> times;
        double worst = -1;
        uint32_t worstSeed = 0;
        float worstDrop = 0;
        int dropped = 0;
        for (uint32_t s : seeds) {
            Heap h = Settle(s, 10);
            if (verbose)
                std::fprintf(stderr, "seed %u: %.2f s, drop after waking %.2f m\n", s, h.asleep,
                             h.drop);
            times.push_back(h.asleep);
            if (h.asleep > worst) {
                worst = h.asleep;
                worstSeed = s;
            }
            worstDrop = std::max(worstDrop, h.drop);
            dropped += h.drop > 0.25f;
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        state.counters["worst_s"] = worst;
        state.counters["worst_seed"] = worstSeed;
        state.counters["median_s"] = sorted[sorted.size() / 2];
        state.counters["over_3s"] = static_cast<double>(
            std::count_if(times.begin(), times.end(), [](double t) { return t > 3.0; }));
        state.counters["woken_drop_worst_m"] = worstDrop;
        state.counters["woken_drop_over_25cm"] = dropped;
    }
}

const bool g_wide = [] {
    if (std::getenv("TC_HEAP_WIDE"))
        benchmark::RegisterBenchmark("BM_HeapAsleepOverSeeds", BM_HeapAsleepOverSeeds)
            ->Arg(200)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace

BENCHMARK(BM_HeapAsleepOverSeeds)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

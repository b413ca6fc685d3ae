// How soon the level-100 heap falls asleep after the drop, over many random heaps: each seed
// is a different heap (kinds and drop points), played headless at 60 frames a second from the
// level start. Reports the worst and the median seconds, and the seed of the worst heap.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/gameplay/LevelScene.h"

namespace {

// Seconds of game time from the level start until every body sleeps, or `limit` if it never does.
double SecondsUntilAsleep(uint32_t seed, double limit) {
    bench::LevelScene level;
    level.ShowHome(100);
    level.Open(100, seed);
    const int frames = static_cast<int>(limit * 60);
    for (int f = 1; f < frames; ++f) {
        level.world().RunFrames(1);
        if (!level.Spawning() && level.Asleep())
            return f / 60.0;
    }
    return limit;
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
        for (uint32_t s : seeds) {
            double t = SecondsUntilAsleep(s, 10);
            if (verbose)
                std::fprintf(stderr, "seed %u: %.2f s\n", s, t);
            times.push_back(t);
            if (t > worst) {
                worst = t;
                worstSeed = s;
            }
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        state.counters["worst_s"] = worst;
        state.counters["worst_seed"] = worstSeed;
        state.counters["median_s"] = sorted[sorted.size() / 2];
        state.counters["over_3s"] = static_cast<double>(
            std::count_if(times.begin(), times.end(), [](double t) { return t > 3.0; }));
    }
}

}  // namespace

BENCHMARK(BM_HeapAsleepOverSeeds)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

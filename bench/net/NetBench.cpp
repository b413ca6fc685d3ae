// 1 000 usage events in flight at once against the loopback development server: throughput,
// and the longest frame while they are (the frame loop must never wait on the network).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/World.h"
#include "net/AliLog.h"
#include "net/EntryNetwork.h"
#include "net/LogDataManager.h"
#include "tools/devserver/DevServer.h"

namespace {

// Each pass queues n reports without running a frame between them, then runs frames until no
// request is active.
void BM_EventReportsInFlight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::testing::World world;
    devserver::DevServer server;
    devserver::DevServer::Options o;
    o.keepAliveSeconds = 2;
    server.Start(o);
    game::net::EntryNetwork::UseDevServer(server.BaseUrl());
    game::net::LogDataManager::getInstance()->SaveDeviceInfo(game::native::PlaceholderDevice());
    engine::log::SetLevel(engine::log::Level::Warn);  // request lines would dominate
    auto* log = game::net::AliLog::GetInstance();
    log->ResetValue();

    double longestFrameMs = 0, totalSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The tally is compared with exactly n after each pass, so events of the pass before must
        // not remain: the second pass would otherwise count 2000 for n = 1000.
        server.ClearRecord();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) log->Report("level", "success level-" + std::to_string(i));
        // Bounds the wait, so a request that never finishes leads to the count check instead of an
        // endless loop.
        auto deadline = start + std::chrono::seconds(60);
        while (engine::net::WebRequest::ActiveCount() > 0 &&
               std::chrono::steady_clock::now() < deadline) {
            // Only RunFrames lies between f0 and f1. The wait for the network below adds to the
            // total time, and so to the throughput figure, but not to the longest frame.
            auto f0 = std::chrono::steady_clock::now();
            world.RunFrames(1);
            auto f1 = std::chrono::steady_clock::now();
            double ms = std::chrono::duration<double, std::milli>(f1 - f0).count();
            longestFrameMs = std::max(longestFrameMs, ms);
            ++frames;
            engine::net::WebRequest::WaitForIo(std::chrono::milliseconds(1));
        }
        totalSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (server.Count(devserver::Route::Track) != static_cast<size_t>(n))
            state.SkipWithError("events lost");
    }
    // The time is summed over all passes, so the events are too: 5 passes of 1000 in 2 s give 2500
    // a second.
    state.counters["events_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()) / totalSeconds);
    state.counters["longest_frame_ms"] = longestFrameMs;
    // An average per pass, while the longest frame above is the maximum over all passes.
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    // The level outlives this function, so later benchmarks would otherwise stay quiet.
    engine::log::SetLevel(engine::log::Level::Info);
}
BENCHMARK(BM_EventReportsInFlight)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

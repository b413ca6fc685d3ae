/*
 * Times two paths of the async framework: completing a result that has callbacks, and handing
 * actions from worker threads to the main thread. The second needs the benchmark thread to keep
 * running frames, because the queued actions are drained there.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "framework/async/AsyncResult.h"
#include "framework/async/Executors.h"

using namespace async;

// Completing a result that has N callbacks registered.
static void BM_CompleteWithCallbacks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int sink = 0;
    for (auto _ : state) {
        // A result is completed once, so each pass builds a new one; the time therefore includes
        // the allocation and the registration of n callbacks.
        auto r = std::make_shared<AsyncResult<int>>();
        for (int i = 0; i < n; ++i)
            r->Callbackable().OnCallback([&sink](IAsyncResult<int>& x) { sink += x.Result(); });
        r->SetResult(1);
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompleteWithCallbacks)->Arg(1)->Arg(10)->Arg(100);

// Actions queued for the main thread from 4 workers, drained by frames.
static void BM_MainThreadQueueFrom4Workers(benchmark::State& state) {
    engine::Runtime runtime;
    Executors::Initialize();
    const int perWorker = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::atomic<int> ran{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([&] {
                for (int i = 0; i < perWorker; ++i)
                    Executors::RunOnMainThread(
                        [&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        }
        while (ran.load(std::memory_order_relaxed) < 4 * perWorker) runtime.Frame(1.0 / 60.0);
        // By now all 4 * perWorker actions have run, so none is left holding a reference to this
        // pass's counter when it goes out of scope.
        for (auto& t : workers) t.join();
    }
    state.SetItemsProcessed(state.iterations() * 4 * perWorker);
    Executors::Dispose();
}
// Wall time is used because the work is spread over several threads.
BENCHMARK(BM_MainThreadQueueFrom4Workers)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

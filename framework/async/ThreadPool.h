#pragma once

// The worker threads of the asynchronous framework: a small fixed pool, sized to the machine
// (at least 2 threads). Work runs in the order it was posted; delayed work waits in the pool,
// not on a sleeping worker.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace async {

class ThreadPool {
public:
    // The process-wide pool. It is never torn down, so work still running at exit cannot hang it.
    static ThreadPool& Default();
    static size_t DefaultSize();
    // True on a thread of any pool.
    static bool IsWorkerThread();

    explicit ThreadPool(size_t threads);
    // Finishes the work being run, drops queued work and joins.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Post(std::function<void()> work);
    void PostDelayed(std::chrono::milliseconds delay, std::function<void()> work);
    size_t Size() const { return m_lThreads.size(); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Delayed {
        TimePoint due;
        uint64_t order;
        std::function<void()> work;
        bool operator>(const Delayed& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };

    void WorkerLoop();

    std::mutex m_oLock;
    std::condition_variable m_oWake;
    std::queue<std::function<void()>> m_lQueue;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> m_lDelayed;
    uint64_t m_iDelayedOrder = 0;
    bool m_bStop = false;
    std::vector<std::thread> m_lThreads;
};

}  // namespace async

/*
 * Runs posted work on a fixed set of threads that share one lock, a ready queue and a heap of
 * delayed work. Post fills the queue, PostDelayed the heap, and a worker moves due entries from
 * heap to queue before it takes the front job. Jobs run with the lock released, so they can post
 * more work themselves.
 */
#include "framework/async/ThreadPool.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"

namespace async {
namespace {
thread_local bool t_bWorker = false;
}

ThreadPool& ThreadPool::Default() {
    static ThreadPool* pool = new ThreadPool(DefaultSize());
    return *pool;
}

size_t ThreadPool::DefaultSize() {
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 covers that.
    return std::max<size_t>(2, std::thread::hardware_concurrency());
}

bool ThreadPool::IsWorkerThread() {
    return t_bWorker;
}

ThreadPool::ThreadPool(size_t threads) {
    threads = std::max<size_t>(1, threads);
    m_lThreads.reserve(threads);
    for (size_t i = 0; i < threads; ++i) m_lThreads.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(m_oLock);
        // Set under the lock so a worker cannot miss it between testing the flag and starting to
        // wait.
        m_bStop = true;
    }
    m_oWake.notify_all();
    for (auto& t : m_lThreads) t.join();
}

void ThreadPool::Post(std::function<void()> work) {
    if (!work)
        return;
    {
        std::lock_guard lock(m_oLock);
        m_lQueue.push(std::move(work));
    }
    m_oWake.notify_one();
}

void ThreadPool::PostDelayed(std::chrono::milliseconds delay, std::function<void()> work) {
    if (!work)
        return;
    if (delay.count() <= 0) {
        Post(std::move(work));
        return;
    }
    {
        std::lock_guard lock(m_oLock);
        // The order number breaks ties: two entries with the same due time leave the heap in
        // posting order.
        m_lDelayed.push(
            {std::chrono::steady_clock::now() + delay, m_iDelayedOrder++, std::move(work)});
    }
    // Every worker re-evaluates its wait deadline.
    m_oWake.notify_all();
}

void ThreadPool::WorkerLoop() {
    t_bWorker = true;
    std::unique_lock lock(m_oLock);
    while (!m_bStop) {
        auto now = std::chrono::steady_clock::now();
        while (!m_lDelayed.empty() && m_lDelayed.top().due <= now) {
            // top() is const, hence the cast; the heap compares only due and order, so moving work
            // out leaves it valid for pop.
            m_lQueue.push(std::move(const_cast<Delayed&>(m_lDelayed.top()).work));
            m_lDelayed.pop();
        }
        if (!m_lQueue.empty()) {
            auto work = std::move(m_lQueue.front());
            m_lQueue.pop();
            lock.unlock();
            try {
                work();
            } catch (...) {
                engine::log::Error("A worker job failed: {}",
                                   ErrorMessage(std::current_exception()));
            }
            work = nullptr;  // captured state is released outside the lock
            lock.lock();
            continue;
        }
        if (!m_lDelayed.empty()) {
            // A copy: the heap may reallocate while this worker waits.
            TimePoint due = m_lDelayed.top().due;
            m_oWake.wait_until(lock, due);
        } else {
            m_oWake.wait(lock);
        }
    }
}

}  // namespace async

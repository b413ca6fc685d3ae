/*
 * Drives a scheduling core from one thread: Loop runs what is due, then sleeps until the next due
 * time or a reported change. The core's change callback bumps a version under the wake lock, which
 * is how a sleeping loop learns of it.
 */
#include "framework/async/ThreadScheduledExecutor.h"

#include <chrono>

namespace async {

ThreadScheduledExecutor::ThreadScheduledExecutor()
    : m_pCore(std::make_shared<detail::ScheduledCore>([] {
          // Steady time in 100-nanosecond ticks: 1 ms is 1,000,000 ns, so 10,000 ticks.
          return std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count() /
                 100;
      })) {
    m_pCore->m_fChanged = [this] {
        {
            std::lock_guard lock(m_oWakeLock);
            ++m_iVersion;
        }
        m_oWake.notify_all();
    };
}

ThreadScheduledExecutor::~ThreadScheduledExecutor() {
    Stop();
}

void ThreadScheduledExecutor::Start() {
    if (m_pCore->running())
        return;
    // Assigning over a joinable std::thread terminates the process, so the earlier thread is
    // joined first.
    if (m_oThread.joinable())
        m_oThread.join();
    m_pCore->SetRunning(true);
    m_oThread = std::thread([this] { Loop(); });
}

void ThreadScheduledExecutor::Stop() {
    if (m_pCore->running()) {
        m_pCore->SetRunning(false);
        m_pCore->CancelAll();
    }
    // A command that stops its own executor cannot join its own thread.
    if (m_oThread.joinable()) {
        if (m_oThread.get_id() == std::this_thread::get_id()) {
            m_oThread.detach();
        } else {
            m_oThread.join();
        }
    }
}

void ThreadScheduledExecutor::Loop() {
    while (m_pCore->running()) {
        uint64_t version;
        {
            std::lock_guard lock(m_oWakeLock);
            // Read before RunDue: if a change moves the version from 4 to 5 during the run, the
            // predicate is already true and the wait returns at once.
            version = m_iVersion;
        }
        int64_t wait = m_pCore->RunDue();
        std::unique_lock lock(m_oWakeLock);
        auto changed = [&] { return m_iVersion != version; };
        if (wait < 0) {
            m_oWake.wait(lock, changed);
        } else {
            m_oWake.wait_for(lock, std::chrono::nanoseconds(wait * 100), changed);
        }
    }
}

}  // namespace async

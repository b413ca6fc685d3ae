/*
 * Runs task callbacks so that their errors end in a warning, and hands actions to the main thread,
 * refusing once the executors are disposed.
 */
#include "framework/async/AsyncTask.h"

#include "engine/log/Log.h"

namespace async::detail {

void RunGuarded(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        engine::log::Warn("A task callback failed: {}", ErrorMessage(std::current_exception()));
    }
}

void RunOnMainThreadOrThrow(std::function<void()> action) {
    if (Executors::IsDisposed())
        throw AsyncException("The main-thread executor has been disposed.");
    Executors::RunOnMainThread(std::move(action), true);
}

}  // namespace async::detail

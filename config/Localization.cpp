/*
 * Keeps the access to the current language and the list of handlers to run when it is chosen. Both
 * live in one process-wide Binding guarded by a mutex. Functions are copied under the lock and
 * called after it is released, so an accessor or handler may call back into these functions
 * without deadlocking.
 */
#include "config/Localization.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace game {
namespace {

struct Binding {
    std::mutex mutex;
    std::function<int()> get;
    std::function<void(int)> set;
    std::vector<std::pair<int, std::function<void()>>> changed;
    int nextId = 1;
    std::atomic<int> fallback{static_cast<int>(Localization::ZH_CN)};
};

// Never deleted, so it can still be used while other static objects are being destroyed.
Binding& B() {
    static Binding* b = new Binding();
    return *b;
}

}  // namespace

void BindCurrentLanguage(std::function<int()> get, std::function<void(int)> set) {
    Binding& b = B();
    std::lock_guard lock(b.mutex);
    b.get = std::move(get);
    b.set = std::move(set);
}

void UnbindCurrentLanguage() {
    BindCurrentLanguage(nullptr, nullptr);
}

int CurrentLanguage() {
    Binding& b = B();
    std::function<int()> get;
    {
        std::lock_guard lock(b.mutex);
        get = b.get;
    }
    // Values set while accessors are bound do not reach the fallback, so after unbinding the value
    // from before the binding returns.
    return get ? get() : b.fallback.load();
}

void SetCurrentLanguage(int value) {
    Binding& b = B();
    std::function<void(int)> set;
    {
        std::lock_guard lock(b.mutex);
        set = b.set;
    }
    if (set)
        set(value);
    else
        b.fallback.store(value);
}

void SelectLanguage(int value) {
    if (value >= 0 && value <= 3)
        SetCurrentLanguage(value);
    // Runs a snapshot: a handler added during the round waits for the next one, and one removed
    // during it still runs.
    std::vector<std::pair<int, std::function<void()>>> handlers;
    {
        std::lock_guard lock(B().mutex);
        handlers = B().changed;
    }
    for (auto& entry : handlers) entry.second();
}

int AddLanguageChangedHandler(std::function<void()> handler) {
    Binding& b = B();
    std::lock_guard lock(b.mutex);
    // Ids start at 1 and are not reused after a removal.
    int id = b.nextId++;
    b.changed.emplace_back(id, std::move(handler));
    return id;
}

void RemoveLanguageChangedHandler(int id) {
    Binding& b = B();
    std::lock_guard lock(b.mutex);
    std::erase_if(b.changed, [id](const auto& e) { return e.first == id; });
}

const char* FrameworkLanguageCode(int localization) {
    switch (static_cast<Localization>(localization)) {
        case Localization::EN_US:
            return "en";
        case Localization::ZH_CN:
            return "zh-cn";
        case Localization::JA_JP:
            return "jp";
        default:
            return "tw";
    }
}

}  // namespace game

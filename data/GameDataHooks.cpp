/*
 * Holds the callbacks through which the player record reaches the layers above it, behind one
 * mutex. Record subscribers form a list that Publish walks in order of subscription; the other
 * hooks hold one function each, and setting one replaces the last. Callbacks are copied under the
 * lock and run after it is released, so a callback may itself call this class without deadlock.
 */
#include "data/GameDataHooks.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

#include "config/ScriptableLoad.h"

namespace game {
namespace {

// The mutex guards the other fields. Handlers are held by shared_ptr so that the copy of the list
// made by Publish keeps a handler alive after Unsubscribe erases its entry.
struct Hooks {
    std::mutex mutex;
    int nextId = 1;
    std::vector<std::pair<int, std::shared_ptr<GameDataHooks::RecordHandler>>> handlers;
    std::function<std::string()> deviceId;
    std::function<bool()> isHwApp;
    std::function<int32_t(int32_t)> starNum;
    std::function<void()> saveFailed;
};

Hooks& H() {
    // Never deleted, so the hooks can still be used while other static objects are destroyed at
    // exit.
    static Hooks* h = new Hooks();
    return *h;
}

}  // namespace

int GameDataHooks::Subscribe(RecordHandler handler) {
    Hooks& h = H();
    std::lock_guard lock(h.mutex);
    int id = h.nextId++;
    h.handlers.emplace_back(id, std::make_shared<RecordHandler>(std::move(handler)));
    return id;
}

void GameDataHooks::Unsubscribe(int id) {
    Hooks& h = H();
    std::lock_guard lock(h.mutex);
    std::erase_if(h.handlers, [id](const auto& e) { return e.first == id; });
}

// A handler added during the dispatch is not in the snapshot and first runs at the next Publish.
void GameDataHooks::Publish(LocalGameData& record) {
    Hooks& h = H();
    std::vector<std::pair<int, std::shared_ptr<RecordHandler>>> snapshot;
    {
        std::lock_guard lock(h.mutex);
        snapshot = h.handlers;
    }
    for (auto& [id, fn] : snapshot) {
        {
            // A handler removed by an earlier one during this dispatch is not called.
            std::lock_guard lock(h.mutex);
            if (std::none_of(h.handlers.begin(), h.handlers.end(),
                             [id = id](const auto& e) { return e.first == id; }))
                continue;
        }
        try {
            (*fn)(record);
        } catch (const std::exception& e) {
            engine::log::Error("Player record subscriber failed: {}", e.what());
        } catch (...) {
            engine::log::Error("Player record subscriber failed");
        }
    }
}

void GameDataHooks::SetDeviceIdSource(std::function<std::string()> source) {
    std::lock_guard lock(H().mutex);
    H().deviceId = std::move(source);
}

std::string GameDataHooks::DeviceId() {
    std::function<std::string()> fn;
    {
        std::lock_guard lock(H().mutex);
        fn = H().deviceId;
    }
    return fn ? fn() : std::string();
}

void GameDataHooks::SetEditionSource(std::function<bool()> isHwApp) {
    std::lock_guard lock(H().mutex);
    H().isHwApp = std::move(isHwApp);
}

bool GameDataHooks::IsHwApp() {
    std::function<bool()> fn;
    {
        std::lock_guard lock(H().mutex);
        fn = H().isHwApp;
    }
    return fn ? fn() : false;
}

void GameDataHooks::SetStarNumSource(std::function<int32_t(int32_t)> starNum) {
    std::lock_guard lock(H().mutex);
    H().starNum = std::move(starNum);
}

int32_t GameDataHooks::StarNum(int32_t userLevel) {
    std::function<int32_t(int32_t)> fn;
    {
        std::lock_guard lock(H().mutex);
        fn = H().starNum;
    }
    // A source, once set, replaces the table entirely: its answer is returned even for a level the
    // table lacks.
    if (fn)
        return fn(userLevel);
    const auto& index = ScriptableLoad::UserLevelData().IdDatas();
    auto it = index.find(userLevel);
    if (it == index.end())
        throw std::out_of_range("The user-level table has no level " + std::to_string(userLevel));
    return it->second.starNum;
}

void GameDataHooks::SetSaveFailedHandler(std::function<void()> handler) {
    std::lock_guard lock(H().mutex);
    H().saveFailed = std::move(handler);
}

void GameDataHooks::SaveFailed() {
    std::function<void()> fn;
    {
        std::lock_guard lock(H().mutex);
        fn = H().saveFailed;
    }
    // Logged before the handler is tried, so the failure is on record even when none is set or it
    // throws.
    engine::log::Error("The player record could not be saved several times in a row");
    if (!fn)
        return;
    try {
        fn();
    } catch (const std::exception& e) {
        engine::log::Error("GameDataHooks: the save-failure handler failed: {}", e.what());
    }
}

// Subscribers stay installed; just the four single functions go back to unset.
void GameDataHooks::ResetSources() {
    std::lock_guard lock(H().mutex);
    H().saveFailed = nullptr;
    H().deviceId = nullptr;
    H().isHwApp = nullptr;
    H().starNum = nullptr;
}

}  // namespace game

#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/testing/World.h"

namespace async::testing {

// Runs frames until `done` holds, for at most `limit` of real time (work on worker threads
// arrives on its own schedule). No sleeping: the loop yields between frames.
inline bool PumpUntil(engine::testing::World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        world.RunFrames(1);
        std::this_thread::yield();
    }
    return true;
}

constexpr std::chrono::seconds kBoundedWait{10};

}  // namespace async::testing

#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/World.h"

namespace engine::testing {

// Wakes every one of `bodies` and lets `seconds` of game time pass: a body that was put to
// sleep while it still had somewhere to fall drops now. Returns the largest drop (world y).
inline float LargestDropAfterWaking(const std::vector<Rigidbody*>& bodies, World& world,
                                    double seconds) {
    std::vector<std::pair<Transform*, float>> before;
    for (Rigidbody* rb : bodies) {
        rb->WakeUp();
        before.emplace_back(rb->transform(), rb->transform()->position().y);
    }
    world.Advance(seconds);
    float drop = 0;
    for (auto& [t, y] : before) drop = std::max(drop, y - t->position().y);
    return drop;
}

}  // namespace engine::testing

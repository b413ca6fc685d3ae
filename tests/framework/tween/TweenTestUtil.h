#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "engine/testing/World.h"
#include "framework/tween/AnimalBase.h"
#include "framework/tween/AnimalDriveComponent.h"

namespace tween::testing {

// Frames of 1/8 s: the sums of frame times stay exact, so the strict "more than" comparisons
// of the tween steps fall on known frames.
inline engine::testing::World::Options EighthFrames() {
    engine::testing::World::Options o;
    o.frameSeconds = 0.125;
    return o;
}

// What a tween reported, by frame number.
struct Trace {
    struct Value {
        int64_t frame;
        float value;
        bool reversal;
    };
    std::vector<int64_t> before, after;
    std::vector<bool> reversalAtBefore;
    std::vector<Value> values;

    void Attach(const std::shared_ptr<AnimalBase>& t) {
        std::weak_ptr<AnimalBase> weak = t;
        t->SetBeforeAction(
            [this, weak] {
                before.push_back(engine::Time::frameCount());
                if (auto s = weak.lock())
                    reversalAtBefore.push_back(s->m_bIsReversal);
            },
            false);
        t->SetAfterAction([this] { after.push_back(engine::Time::frameCount()); }, false);
        t->SetCurrentAction(
            [this, weak](float v) {
                auto s = weak.lock();
                values.push_back({engine::Time::frameCount(), v, s && s->m_bIsReversal});
            },
            false);
    }
};

inline size_t DriveCount() {
    return AnimalDriveComponent::GetInstance()->Count(UpdaterTypeEnum::Update);
}

// The construction-time attachments go through a worker to the main thread.
inline bool RunUntilAttached(engine::testing::World& world) {
    return world.RunUntil(
        [] {
            std::this_thread::yield();
            return AnimalBase::PendingAttachCount() == 0;
        },
        5'000'000);
}

}  // namespace tween::testing

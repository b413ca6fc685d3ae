#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "framework/tween/DriveUpdater.h"

namespace tween {

// The one hidden driver of the tween framework. It calls the functions of its Update list once
// per frame after every component's Update and LateUpdate, and those of its Routine list once
// per frame from a routine that runs while it is enabled. A pass works on the list as it was
// when the pass began: additions and removals made meanwhile take effect from the next pass.
// Main thread only.
class AnimalDriveComponent : public engine::Component {
    TC_COMPONENT(AnimalDriveComponent)

public:
    // The driver of the current runtime, created on first use on a hidden object named
    // "~AnimationDrive" that survives scene changes.
    static AnimalDriveComponent* GetInstance();

    void AddAction(DriveUpdater driveAction, UpdaterTypeEnum driveEnum);
    // Removes the last registration equal to `driveAction`; nothing when there is none.
    void RemoveAction(const DriveUpdater& driveAction, UpdaterTypeEnum driveEnum);

    // Registrations in effect for the next pass.
    size_t Count(UpdaterTypeEnum driveEnum);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // A list with the changes asked for since its last pass.
    struct DriveList {
        struct Change {
            bool add;
            DriveUpdater updater;
        };
        std::vector<DriveUpdater> entries;
        // The calls of `entries`, in the same order, packed for the pass.
        std::vector<DriveUpdater::Call> calls;
        std::vector<Change> pending;
        bool running = false;

        // Scratch of Apply (see there).
        struct Slot {
            static constexpr std::ptrdiff_t kUnused = -2, kNone = -1;
            const void* target = nullptr;
            const void* method = nullptr;
            std::ptrdiff_t top = kUnused;
        };
        std::vector<Slot> slots;
        std::vector<std::ptrdiff_t> below;
        std::vector<char> removed;

        void Apply();
        void Run();
    };

    DriveList& ListOf(UpdaterTypeEnum driveEnum);
    engine::Routine EnumeratorDrive();

    DriveList _updateDrive;
    DriveList _enumeratorDrive;
    engine::Runtime* m_pRuntime = nullptr;
    engine::Runtime::HookId m_iHook = 0;
    engine::RoutineId m_iRoutine = 0;

    static engine::Ref<AnimalDriveComponent> _instance;
    static std::mutex _instanceLock;
};

}  // namespace tween

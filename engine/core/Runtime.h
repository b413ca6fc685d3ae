#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// Where engine modules plug into a frame, in this order:
//   Input → fixed steps (FixedUpdate, then Physics) → Update → routines → Tweening →
//   LateUpdate → AfterLateUpdate (the game's tween driver) → Executor → Messages (SendMessage,
//   host answers, web replies) → deferred destroys → Render → EndOfFrame
enum class FramePhase {
    Input,
    Physics,
    Tweening,
    AfterLateUpdate,
    Executor,
    Messages,
    Render,
    EndOfFrame
};

// Runs frames. One runtime is current per process (the game's, or a test world's).
class Runtime {
public:
    struct Options {
        bool headless = true;
    };

    Runtime();
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    static Runtime& Get();
    // Unique per runtime made in this process (addresses may be reused, serials are not).
    uint64_t serial() const { return m_iSerial; }

    Clock& clock() { return m_oClock; }
    bool headless() const { return m_oOptions.headless; }

    // One frame of `realSeconds` of real time.
    void Frame(double realSeconds);

    Scene& ActiveScene() { return *m_pActive; }
    Scene& PersistentScene() { return *m_pPersistent; }
    // Destroys every node of the active scene (those that survive scene changes stay), then
    // makes a new empty scene of that name and calls `build` to fill it.
    void LoadScene(const std::string& name, const std::function<void(Scene&)>& build = {});
    std::vector<Scene*> LoadedScenes();

    using HookId = int;
    HookId AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(HookId id);

    // Delivered between frames (Messages phase) to the components of the first active node of
    // that name that registered the method. Safe from any thread.
    void SendMessage(std::string objectName, std::string method, std::string text);

    // Routines without an owner run until they finish or are stopped.
    RoutineId StartRoutine(Routine routine, Component* owner = nullptr);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    size_t RoutineCount() const { return m_lRoutines.size(); }

    void DestroyLater(Object* o);

    void RequestQuit() { m_bQuit = true; }
    bool QuitRequested() const { return m_bQuit; }

    // Counters for tests and benchmarks.
    size_t UpdateListSize() const;

    // Engine-internal: component lifecycle bookkeeping.
    void RegisterLoops(Component* c);
    void UnregisterLoops(Component* c);
    void QueueStart(Component* c);

private:
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        RoutineId id;
        Handle owner;
        bool owned;
        Routine::Handle handle;
        bool stopped = false;
    };
    struct Message {
        std::string object, method, text;
    };

    void RunHooks(FramePhase phase);
    void RunStarts();
    // The component update loops, run in this order in a frame (an index of m_aLoops).
    enum class UpdateLoop { Fixed = 0, Update = 1, Late = 2 };
    void RunLoop(UpdateLoop loop);
    void RunRoutines();
    void DeliverMessages();
    void RunDestroys();
    void Compact(int which);
    void KillRoutine(RoutineEntry& e);

    Options m_oOptions;
    uint64_t m_iSerial = 0;
    Clock m_oClock;
    Runtime* m_pPrevious = nullptr;
    std::unique_ptr<Scene> m_pActive;
    std::unique_ptr<Scene> m_pPersistent;
    double m_dFixedAccumulator = 0;

    std::vector<Hook> m_lHooks;
    HookId m_iNextHook = 1;

    std::vector<Component*> m_aLoops[3];  // fixed, update, late; null entries are removed
    bool m_aLoopDirty[3] = {false, false, false};
    std::vector<Ref<Component>> m_lStarts;

    std::vector<RoutineEntry> m_lRoutines;
    RoutineId m_iNextRoutine = 1;
    bool m_bInRoutines = false;

    std::vector<Ref<Object>> m_lDestroys;

    std::mutex m_oMessageMutex;
    std::vector<Message> m_lMessages;
    bool m_bQuit = false;
};

// Shorthands for the current runtime's clock.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
double time();
double unscaledTime();
double realtimeSinceStartup();
float timeScale();
void SetTimeScale(float s);
float fixedDeltaTime();
int64_t frameCount();
}  // namespace Time

}  // namespace engine

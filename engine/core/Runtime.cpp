/*
 * Drives the engine one frame at a time: Frame runs hooks, component loops, routines, messages and
 * deferred destroys in a fixed order. Components enter through QueueStart and RegisterLoops, and
 * the loops call them only once RunStarts has marked them started. Callbacks may change a list
 * while it is being walked, so removals only null or mark an entry and a later sweep erases it. Of
 * the lists, only the message queue has a mutex; the others must be used from the frame's thread.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/Check.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/Lifecycle.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

namespace detail {
int64_t CurrentFrame() {
    return g_current ? g_current->clock().frameCount() : 0;
}
double CurrentGameTime() {
    return g_current ? g_current->clock().time() : 0;
}
double CurrentRealTime() {
    return g_current ? g_current->clock().unscaledTime() : 0;
}
}  // namespace detail

Runtime::Runtime() : Runtime(Options{}) {}

// Runtimes nest: a new one becomes current and remembers the one before it, which the destructor
// puts back. Destroy them in reverse order of creation so that this chain holds.
Runtime::Runtime(Options options) : m_oOptions(options) {
    static std::atomic<uint64_t> serials{0};
    m_iSerial = ++serials;
    m_pPrevious = g_current;
    g_current = this;
    m_pActive = std::make_unique<Scene>("Main");
    m_pPersistent = std::make_unique<Scene>("DontDestroyOnLoad", true);
    ComponentRegistry::Instance().Add<Transform>();
    ComponentRegistry::Instance().Add<RectTransform>();
}

Runtime::~Runtime() {
    // Application quit: every node gets its OnDisable and OnDestroy.
    for (Scene* s : {m_pActive.get(), m_pPersistent.get()}) {
        // back() is read afresh each round because teardown callbacks can add or remove roots. The
        // pop below covers the case where DestroyNow leaves the node in the list; without it the
        // loop would not end.
        while (!s->m_lRoots.empty()) {
            GameObject* go = s->m_lRoots.back().get();
            Lifecycle::DestroyNow(go);
            if (!s->m_lRoots.empty() && s->m_lRoots.back().get() == go)
                s->m_lRoots.pop_back();
        }
    }
    for (auto& e : m_lRoutines)
        if (e.handle)
            e.handle.destroy();
    m_lRoutines.clear();
    if (g_current == this)
        g_current = m_pPrevious;
}

Runtime* Runtime::Current() {
    return g_current;
}

Runtime& Runtime::Get() {
    TC_CHECK_FATAL(g_current, "no engine runtime is running");
    return *g_current;
}

std::vector<Scene*> Runtime::LoadedScenes() {
    return {m_pActive.get(), m_pPersistent.get()};
}

void Runtime::LoadScene(const std::string& name, const std::function<void(Scene&)>& build) {
    Scene* s = m_pActive.get();
    while (!s->m_lRoots.empty()) {
        GameObject* go = s->m_lRoots.back().get();
        Lifecycle::DestroyNow(go);
        if (!s->m_lRoots.empty() && s->m_lRoots.back().get() == go)
            s->m_lRoots.pop_back();
    }
    // Replaced only after the old nodes are gone, so their teardown still sees the old scene as
    // active, while build already finds the new one through ActiveScene.
    m_pActive = std::make_unique<Scene>(name);
    if (build)
        build(*m_pActive);
}

Runtime::HookId Runtime::AddHook(FramePhase phase, std::function<void()> fn) {
    HookId id = m_iNextHook++;
    m_lHooks.push_back({id, phase, std::move(fn)});
    return id;
}

// Only empties the function: RunHooks may be walking the list by index, and it skips empty hooks
// and erases them when it ends. A hook removed by an earlier hook of the same phase therefore no
// longer runs.
void Runtime::RemoveHook(HookId id) {
    for (auto& h : m_lHooks)
        if (h.id == id)
            h.fn = nullptr;
}

void Runtime::RunHooks(FramePhase phase) {
    // The count is fixed up front, so a hook added for the phase now running first runs when that
    // phase next comes round.
    size_t n = m_lHooks.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_lHooks[i].phase != phase || !m_lHooks[i].fn)
            continue;
        auto fn = m_lHooks[i].fn;  // a hook may add hooks
        // One failing hook (a button's click runs inside the input hook) costs only itself.
        try {
            fn();
        } catch (const std::exception& e) {
            log::Error("A frame hook failed: {}", e.what());
        } catch (...) {
            log::Error("A frame hook failed with an unknown exception");
        }
    }
    std::erase_if(m_lHooks, [](const Hook& h) { return !h.fn; });
}

void Runtime::Frame(double realSeconds) {
    m_oClock.BeginFrame(realSeconds);
    RunHooks(FramePhase::Input);
    // Starts run twice per frame: here for components made since the last frame or by input hooks,
    // and again after the fixed steps for those made in them, so that Start comes before the first
    // Update.
    RunStarts();

    m_dFixedAccumulator += m_oClock.deltaTime();
    float step = m_oClock.fixedDeltaTime();
    int steps = 0;
    // Catches up in whole fixed steps: with a step of 0.02 and 0.05 accumulated it runs two and
    // keeps 0.01 for the next frame. The 1e-9 absorbs rounding that could delay a step by a frame.
    // After 64 steps the rest stays accumulated.
    while (step > 0 && m_dFixedAccumulator + 1e-9 >= step && steps < 64) {
        m_dFixedAccumulator -= step;
        ++steps;
        RunLoop(UpdateLoop::Fixed);
        RunHooks(FramePhase::Physics);
    }

    RunStarts();
    RunLoop(UpdateLoop::Update);
    RunRoutines();
    RunHooks(FramePhase::Tweening);
    RunLoop(UpdateLoop::Late);
    RunHooks(FramePhase::AfterLateUpdate);
    RunHooks(FramePhase::Executor);
    RunHooks(FramePhase::Messages);
    DeliverMessages();
    RunDestroys();
    RunHooks(FramePhase::Render);
    RunHooks(FramePhase::EndOfFrame);
}

// ---- component loops --------------------------------------------------------------------

void Runtime::RegisterLoops(Component* c) {
    // Slots 0, 1 and 2 match bits 1, 2 and 4 of m_iUnusedHooks. A loop the component is already in
    // is skipped, and the stored index lets UnregisterLoops find the entry without a search.
    for (int w = 0; w < 3; ++w) {
        int bit = 1 << w;
        if ((c->m_iUnusedHooks & bit) || c->m_aLoopIndex[w] >= 0)
            continue;
        c->m_aLoopIndex[w] = static_cast<int>(m_aLoops[w].size());
        m_aLoops[w].push_back(c);
    }
}

void Runtime::UnregisterLoops(Component* c) {
    for (int w = 0; w < 3; ++w) {
        int i = c->m_aLoopIndex[w];
        if (i < 0)
            continue;
        // Nulled, not erased: RunLoop may be at an index in this list, and the other components'
        // stored indexes must stay right until Compact renumbers them.
        m_aLoops[w][static_cast<size_t>(i)] = nullptr;
        c->m_aLoopIndex[w] = -1;
        m_aLoopDirty[w] = true;
    }
}

void Runtime::QueueStart(Component* c) {
    if (c->m_bStartQueued)
        return;
    c->m_bStartQueued = true;
    m_lStarts.emplace_back(c);
}

void Runtime::RunStarts() {
    while (!m_lStarts.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(m_lStarts);
        for (auto& r : batch) {
            Component* c = r.Get();
            if (!c)
                continue;
            c->m_bStartQueued = false;
            if (c->m_bStarted || !c->isActiveAndEnabled())
                continue;
            // Set before the call, so a Start that throws is not tried again and the component
            // still takes part in the loops.
            c->m_bStarted = true;
            try {
                c->Start();
            } catch (const std::exception& e) {
                log::Error("{}.Start failed: {}", c->GetTypeName(), e.what());
            } catch (...) {
                log::Error("{}.Start failed with an unknown exception", c->GetTypeName());
            }
        }
    }
}

void Runtime::RunLoop(UpdateLoop loop) {
    const int w = static_cast<int>(loop);
    auto& list = m_aLoops[w];
    size_t n = list.size();
    int bit = 1 << w;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->m_bStarted)
            continue;
        // Taken before the call because the update may destroy its own component; resolving the
        // handle afterwards tells whether that happened.
        Handle h = c->GetHandle();
        try {
            switch (loop) {
                case UpdateLoop::Fixed:
                    c->FixedUpdate();
                    break;
                case UpdateLoop::Update:
                    c->Update();
                    break;
                case UpdateLoop::Late:
                    c->LateUpdate();
                    break;
            }
        } catch (const std::exception& e) {
            log::Error("{} failed in its frame update: {}", c->GetTypeName(), e.what());
        } catch (...) {
            log::Error("{} failed in its frame update with an unknown exception", c->GetTypeName());
        }
        if (Object::Resolve(h) != c)
            continue;  // destroyed itself
        // If the unused bit for this loop is set by the time the call returns, the component
        // leaves the list and later frames skip it. RegisterLoops tests the same bit.
        if (c->m_iUnusedHooks & bit) {
            if (c->m_aLoopIndex[w] >= 0) {
                list[static_cast<size_t>(c->m_aLoopIndex[w])] = nullptr;
                c->m_aLoopIndex[w] = -1;
                m_aLoopDirty[w] = true;
            }
        }
    }
    if (m_aLoopDirty[w])
        Compact(w);
}

// Packs the list in place and keeps its order: A, null, C becomes A, C, and C's stored index goes
// from 2 to 1. It must not run during a pass, since RunLoop holds an index.
void Runtime::Compact(int w) {
    auto& list = m_aLoops[w];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i])
            continue;
        list[out] = list[i];
        list[out]->m_aLoopIndex[w] = static_cast<int>(out);
        ++out;
    }
    list.resize(out);
    m_aLoopDirty[w] = false;
}

size_t Runtime::UpdateListSize() const {
    size_t n = 0;
    for (auto* c : m_aLoops[1])
        if (c)
            ++n;
    return n;
}

// ---- routines ---------------------------------------------------------------------------

RoutineId Runtime::StartRoutine(Routine routine, Component* owner) {
    // A result of 0 means nothing was started; real ids begin at 1. A routine that finishes or
    // fails in its first step still returns its id.
    if (!routine.Valid())
        return 0;
    TC_CHECK_RETURN(!owner || owner->isActiveAndEnabled(), 0,
                    "routine not started: {} on '{}' is inactive", owner->GetTypeName(),
                    owner->gameObject() ? owner->gameObject()->GetName() : std::string());
    RoutineId id = m_iNextRoutine++;
    m_lRoutines.push_back(
        {id, owner ? owner->GetHandle() : Handle{}, owner != nullptr, routine.Release()});
    // Runs to its first wait at once.
    Routine::Handle h = m_lRoutines.back().handle;
    bool alive = false;
    try {
        alive = Routine::Step(h);
    } catch (const std::exception& e) {
        log::Error("Routine failed: {}", e.what());
    }
    if (!alive) {
        for (auto& e : m_lRoutines)
            if (e.id == id)
                e.stopped = true;
        // During RunRoutines the sweep is left to it, because erasing here would shift the indexes
        // it is using.
        if (!m_bInRoutines)
            std::erase_if(m_lRoutines, [this](RoutineEntry& e) {
                if (!e.stopped)
                    return false;
                KillRoutine(e);
                return true;
            });
    }
    return id;
}

void Runtime::KillRoutine(RoutineEntry& e) {
    if (e.handle)
        e.handle.destroy();
    e.handle = {};
    e.stopped = true;
}

void Runtime::StopRoutine(RoutineId id) {
    // Only marks the entry. A routine may stop itself while it is running, and a coroutine may be
    // destroyed only when suspended. The next sweep frees the frame, and RoutineCount includes it
    // until then.
    for (auto& e : m_lRoutines)
        if (e.id == id)
            e.stopped = true;
}

void Runtime::StopRoutinesOf(const Component* owner) {
    if (!owner)
        return;
    Handle h = owner->GetHandle();
    for (auto& e : m_lRoutines)
        if (e.owned && e.owner == h)
            e.stopped = true;
}

void Runtime::RunRoutines() {
    m_bInRoutines = true;
    size_t n = m_lRoutines.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_lRoutines[i].stopped)
            continue;
        if (m_lRoutines[i].owned) {
            auto* owner = dynamic_cast<Component*>(Object::Resolve(m_lRoutines[i].owner));
            // An inactive object ends its routines for good; they do not go on when it is
            // activated again. Disabling only the component does not stop them here, since just
            // the object is checked.
            if (!owner || !owner->gameObject()->activeInHierarchy()) {
                m_lRoutines[i].stopped = true;
                continue;
            }
        }
        Routine::Handle h = m_lRoutines[i].handle;
        bool alive = false;
        try {
            alive = Routine::Step(h);
        } catch (const std::exception& e) {
            log::Error("Routine failed: {}", e.what());
        }
        if (!alive)
            m_lRoutines[i].stopped = true;  // index still valid: entries only append
    }
    m_bInRoutines = false;
    std::erase_if(m_lRoutines, [this](RoutineEntry& e) {
        if (!e.stopped)
            return false;
        KillRoutine(e);
        return true;
    });
}

// ---- messages and destroys --------------------------------------------------------------

void Runtime::SendMessage(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(m_oMessageMutex);
    m_lMessages.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void Runtime::DeliverMessages() {
    std::vector<Message> batch;
    {
        // The lock covers only the swap: a handler may call SendMessage, which would deadlock on
        // this non-recursive mutex. What it sends waits for the next frame.
        std::lock_guard lock(m_oMessageMutex);
        batch.swap(m_lMessages);
    }
    for (auto& m : batch) {
        GameObject* go = GameObject::Find(m.object);
        if (!go) {
            log::Warn("SendMessage: no active object named '{}' for {}", m.object, m.method);
            continue;
        }
        bool handled = false;
        std::vector<Ref<Component>> comps;
        for (auto& c : go->components()) comps.emplace_back(c.get());
        for (auto& r : comps) {
            Component* c = r.Get();
            if (!c || !c->enabled())
                continue;
            try {
                handled |= c->HandleMessage(m.method, m.text);
            } catch (const std::exception& e) {
                log::Error("Message {} to '{}' failed: {}", m.method, m.object, e.what());
                handled = true;
            } catch (...) {
                log::Error("Message {} to '{}' failed with an unknown exception", m.method,
                           m.object);
                handled = true;
            }
        }
        if (!handled)
            log::Warn("SendMessage {} has no receiver on '{}'", m.method, m.object);
    }
}

void Runtime::DestroyLater(Object* o) {
    if (o)
        m_lDestroys.emplace_back(o);
}

void Runtime::RunDestroys() {
    // Repeats until the queue is empty, so objects queued by an OnDestroy go in the same frame.
    // For a null Ref both casts give null and it is skipped.
    while (!m_lDestroys.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(m_lDestroys);
        for (auto& r : batch) {
            Object* o = r.Get();
            if (auto* go = dynamic_cast<GameObject*>(o))
                Lifecycle::DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                Lifecycle::DestroyNow(c);
        }
    }
}

// ---- Time -------------------------------------------------------------------------------

namespace Time {
// These go through Runtime::Get and so need a current runtime, unlike the detail readers above,
// which fall back to 0.
float deltaTime() {
    return Runtime::Get().clock().deltaTime();
}
float unscaledDeltaTime() {
    return Runtime::Get().clock().unscaledDeltaTime();
}
double time() {
    return Runtime::Get().clock().time();
}
double unscaledTime() {
    return Runtime::Get().clock().unscaledTime();
}
double realtimeSinceStartup() {
    return Runtime::Get().clock().realtimeSinceStartup();
}
float timeScale() {
    return Runtime::Get().clock().timeScale();
}
void SetTimeScale(float s) {
    Runtime::Get().clock().SetTimeScale(s);
}
float fixedDeltaTime() {
    return Runtime::Get().clock().fixedDeltaTime();
}
int64_t frameCount() {
    return Runtime::Get().clock().frameCount();
}
}  // namespace Time

}  // namespace engine

/*
 * Drives two lists of per-frame functions: the Update list from a runtime hook added in Awake, the
 * Routine list from a coroutine started in OnEnable. AddAction and RemoveAction only queue changes
 * in a list's `pending`; DriveList::Apply merges them, in the order asked, into `entries` and
 * keeps the packed `calls` array in step, and DriveList::Run merges first and then walks `calls`.
 * The `running` flag holds off merging during a pass, since the arrays being walked must not move
 * or shrink.
 */
#include "framework/tween/AnimalDriveComponent.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "framework/tween/AnimalBase.h"

namespace tween {
namespace {

struct Key {
    const void* target;
    const void* method;
    bool operator==(const Key&) const = default;
};
// Mixes the two pointers unevenly rather than with a plain xor. The method is null for updaters
// made from a plain callable, so those are told apart by target alone.
struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t a = std::hash<const void*>()(k.target);
        size_t b = std::hash<const void*>()(k.method);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};
Key KeyOf(const DriveUpdater& d) {
    return {d.target(), d.method()};
}

// A failing function ends its pass; the next frame runs the list again.
template <class F>
void RunGuarded(F&& pass) {
    try {
        pass();
    } catch (const std::exception& e) {
        engine::log::Error("Tween driver pass stopped by an error: {}", e.what());
    } catch (...) {
        engine::log::Error("Tween driver pass stopped by an unknown error");
    }
}

}  // namespace

engine::Ref<AnimalDriveComponent> AnimalDriveComponent::_instance;
std::mutex AnimalDriveComponent::_instanceLock;

AnimalDriveComponent* AnimalDriveComponent::GetInstance() {
    if (auto* drive = _instance.Get())
        return drive;
    std::lock_guard lock(_instanceLock);
    // Checked again under the lock, as another caller may have created the driver between the
    // first check and taking the lock.
    if (auto* drive = _instance.Get())
        return drive;
    auto* go = engine::GameObject::Create("~AnimationDrive");
    go->SetHidden(true);
    engine::DontDestroyOnLoad(go);
    auto* drive = go->AddComponent<AnimalDriveComponent>();
    _instance = drive;
    return drive;
}

AnimalDriveComponent::DriveList& AnimalDriveComponent::ListOf(UpdaterTypeEnum driveEnum) {
    return driveEnum == UpdaterTypeEnum::Routine ? _enumeratorDrive : _updateDrive;
}

void AnimalDriveComponent::AddAction(DriveUpdater driveAction, UpdaterTypeEnum driveEnum) {
    if (!driveAction)
        return;
    // ListOf sends every value other than Routine to the Update list, so an unknown value has to
    // be turned away here.
    if (driveEnum != UpdaterTypeEnum::Update && driveEnum != UpdaterTypeEnum::Routine)
        return;
    DriveList& list = ListOf(driveEnum);
    // With 100 entries the 257th queued change triggers a merge, with 1000 entries the 1001st, so
    // a sweep is paid for by at least as many changes as there are entries.
    list.pending.push_back({true, std::move(driveAction)});
    // Outside a pass the changes are only batched, so that many removals cost one sweep.
    if (!list.running && list.pending.size() > std::max<size_t>(256, list.entries.size()))
        list.Apply();
}

void AnimalDriveComponent::RemoveAction(const DriveUpdater& driveAction,
                                        UpdaterTypeEnum driveEnum) {
    if (!driveAction)
        return;
    if (driveEnum != UpdaterTypeEnum::Update && driveEnum != UpdaterTypeEnum::Routine)
        return;
    DriveList& list = ListOf(driveEnum);
    // The queued copy carries `m_pKeep` too, so a target held that way lives at least until the
    // removal is merged.
    DriveUpdater key = driveAction;
    list.pending.push_back({false, std::move(key)});
    if (!list.running && list.pending.size() > std::max<size_t>(256, list.entries.size()))
        list.Apply();
}

size_t AnimalDriveComponent::Count(UpdaterTypeEnum driveEnum) {
    DriveList& list = ListOf(driveEnum);
    if (!list.running) {
        list.Apply();
        return list.entries.size();
    }
    // During a pass the merge is done on a copy, leaving the arrays in use untouched. `calls` is
    // not copied because only the number of entries matters.
    DriveList copy;
    copy.entries = list.entries;
    copy.pending = list.pending;
    copy.Apply();
    return copy.entries.size();
}

// Gives the same result as replaying the changes one by one, but in a single sweep. For entries A,
// B, A and the changes remove A, add A, remove A: the second A goes, a new A is added at position
// 3 and goes again, and A, B remain.
void AnimalDriveComponent::DriveList::Apply() {
    if (pending.empty())
        return;
    bool anyRemoval =
        std::any_of(pending.begin(), pending.end(), [](const Change& c) { return !c.add; });
    if (!anyRemoval) {
        for (auto& c : pending) {
            calls.push_back(c.updater.call());
            entries.push_back(std::move(c.updater));
        }
        pending.clear();
        return;
    }
    // For every key that loses a registration, a stack of the positions of its entries, last
    // on top: an open-addressing table of those keys, each with the top of a stack linked
    // through `below`. The scratch is kept, so that removals allocate nothing once grown.
    size_t removals = 0;
    for (const Change& c : pending) removals += !c.add;
    // At most half the slots get used, so a probe always meets an unused one and ends. The size
    // stays a power of two for the mask: 8 removals take 16 slots, 9 take 32.
    size_t capacity = 16;
    while (capacity < 2 * removals) capacity *= 2;
    const size_t mask = capacity - 1;
    slots.assign(capacity, Slot{});
    // Linear probing. Without `insert`, null means that no removal in this batch names the key;
    // kNone marks a slot whose key is known but has no entry left.
    auto slotOf = [&](const DriveUpdater& d, bool insert) -> Slot* {
        for (size_t h = KeyHash()(KeyOf(d)) & mask;; h = (h + 1) & mask) {
            Slot& s = slots[h];
            if (s.top == Slot::kUnused) {
                if (!insert)
                    return nullptr;
                s = {d.target(), d.method(), Slot::kNone};
                return &s;
            }
            if (s.target == d.target() && s.method == d.method())
                return &s;
        }
    };
    for (const Change& c : pending)
        if (!c.add)
            slotOf(c.updater, true);
    below.assign(entries.size(), Slot::kNone);
    removed.assign(entries.size(), 0);
    // Going front to back leaves the latest entry of each key on top, which is the one a removal
    // must take first.
    for (size_t i = 0; i < entries.size(); ++i)
        if (Slot* s = slotOf(entries[i], false)) {
            below[i] = s->top;
            s->top = static_cast<std::ptrdiff_t>(i);
        }
    for (Change& c : pending) {
        // Never null for a removal, as the loop above gave each removed key a slot. A removal that
        // finds the stack empty does nothing.
        Slot* s = slotOf(c.updater, false);
        if (c.add) {
            below.push_back(Slot::kNone);
            removed.push_back(0);
            if (s) {
                below.back() = s->top;
                // The size before the push_back below is the position the new entry will get, so a
                // later removal in the same batch can take it.
                s->top = static_cast<std::ptrdiff_t>(entries.size());
            }
            entries.push_back(std::move(c.updater));
        } else if (s->top != Slot::kNone) {
            removed[static_cast<size_t>(s->top)] = 1;
            s->top = below[static_cast<size_t>(s->top)];
        }
    }
    pending.clear();
    // Closes the gaps in place and keeps the order: with the middle one of three entries removed,
    // the third moves to position 1 and the size becomes 2.
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (removed[i])
            continue;
        if (out != i)
            entries[out] = std::move(entries[i]);
        ++out;
    }
    entries.resize(out);
    calls.resize(out);
    // Positions have shifted, so every call is rebuilt to keep calls[i] paired with entries[i];
    // this also reads the hints anew.
    for (size_t i = 0; i < out; ++i) calls[i] = entries[i].call();
}

void AnimalDriveComponent::DriveList::Run() {
    Apply();
    // Clears the flag even when a call throws; left set, it would stop AddAction and RemoveAction
    // from ever merging a large batch.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(this->running);
    // Changes made by the calls go to `pending`, so the entries stay put during the pass.
    // Each call reads its target and what the target points to: ask for all of it a few calls
    // ahead (the hints sit in the array, so asking reads nothing that is not at hand).
    constexpr size_t kAhead = 12;
    const DriveUpdater::Call* c = calls.data();
    const size_t n = calls.size();
    for (size_t i = 0; i < n; ++i) {
        // Call 0 fetches for call 12, and so on; the last 12 calls have nothing ahead to ask for.
        // The address 64 bytes on may lie past the target, which is harmless because a prefetch
        // does not fault.
        if (i + kAhead < n) {
            const DriveUpdater::Call& next = c[i + kAhead];
            const char* t = static_cast<const char*>(next.target);
            __builtin_prefetch(t);
            __builtin_prefetch(t + 64);
            for (const void* h : next.hints)
                if (h)
                    __builtin_prefetch(h);
        }
        c[i]();
    }
}

void AnimalDriveComponent::Awake() {
    m_pRuntime = engine::Runtime::Current();
    if (!m_pRuntime)
        return;
    engine::Handle self = GetHandle();
    // The handle is resolved and compared with `this` before any member is touched, so a hook that
    // outlives the component returns without reading it.
    m_iHook = m_pRuntime->AddHook(engine::FramePhase::AfterLateUpdate, [this, self] {
        if (engine::Object::Resolve(self) != this || !isActiveAndEnabled())
            return;
        AnimalBase::FrameTime frame;
        RunGuarded([this] { _updateDrive.Run(); });
    });
}

engine::Routine AnimalDriveComponent::EnumeratorDrive() {
    for (;;) {
        {
            // The inner block destroys `frame` before the coroutine suspends, so it covers the
            // pass and not the wait for the next frame.
            AnimalBase::FrameTime frame;
            RunGuarded([this] { _enumeratorDrive.Run(); });
        }
        co_await engine::NextFrame();
    }
}

void AnimalDriveComponent::OnEnable() {
    m_iRoutine = StartRoutine(EnumeratorDrive());
}

void AnimalDriveComponent::OnDisable() {
    if (m_iRoutine)
        StopRoutine(m_iRoutine);
    // Zero means no routine, so a second OnDisable stops nothing.
    m_iRoutine = 0;
}

// The hook captures a raw `this`, so it is taken out before the component goes away.
void AnimalDriveComponent::OnDestroy() {
    if (m_pRuntime && m_iHook)
        m_pRuntime->RemoveHook(m_iHook);
    m_iHook = 0;
}

}  // namespace tween

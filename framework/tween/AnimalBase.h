#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "framework/tween/EasingCore.h"

namespace engine {
class FieldVisitor;
}

namespace tween {

class AnimalComponent;
class AnimalDriveComponent;

enum class WorkStatus : uint8_t { STARTING = 0, START = 1, PAUSE = 2, STOP = 3 };

// Phase within one run.
enum class ActionStatus : uint8_t { BEFORE = 0, DELAY = 1, CURRENT = 2, AFTER = 3, DONE = 4 };

// What the owning component does when a run completes.
enum class PlayEndAction { None = 0, Disable = 1, Destory = 2, DestoryAnimation = 3 };

// A tween's list of callbacks: anyone may read it, only its tween edits it. Each callback lives
// in a block of its own, so that one may edit the list while it runs: the list is walked by
// index, and a callback the list drops while it runs is kept until the step ends. The first
// callback is also kept at hand, beside the list's bounds, for the step of the value phase.
template <class F>
class CallbackList {
public:
    using Item = std::shared_ptr<const F>;

    size_t size() const { return m_lItems.size(); }
    bool empty() const { return m_lItems.empty(); }
    const Item& operator[](size_t i) const { return m_lItems[i]; }
    auto begin() const { return m_lItems.begin(); }
    auto end() const { return m_lItems.end(); }
    // The first callback, or null.
    const F* first() const { return m_pFirst; }

private:
    friend class AnimalBase;
    void Push(Item item) {
        m_lItems.push_back(std::move(item));
        m_pFirst = m_lItems.front().get();
    }
    std::vector<Item> Take() {
        m_pFirst = nullptr;
        return std::exchange(m_lItems, {});
    }

    const F* m_pFirst = nullptr;
    std::vector<Item> m_lItems;
};

// One tween: after an optional delay it feeds an eased progress from 0 to 1 to its value
// callbacks for m_fTotalTime seconds of game time, then runs its completion callbacks, and may
// loop or play back once in reverse. Each of the BEFORE, DELAY and AFTER steps takes a frame of
// its own, the value phase at least one more.
//
// A tween is owned by a std::shared_ptr (make one with Create); while it is registered with the
// driver, the driver holds it too. Main thread only; construction hands the attachment to the
// main-thread executor's next pass.
class AnimalBase : public std::enable_shared_from_this<AnimalBase> {
public:
    using Action = std::function<void()>;
    using ValueAction = std::function<void(float)>;

    AnimalBase();
    virtual ~AnimalBase();
    AnimalBase(const AnimalBase&) = delete;
    AnimalBase& operator=(const AnimalBase&) = delete;

    static std::shared_ptr<AnimalBase> Create() { return std::make_shared<AnimalBase>(); }

    void init();
    AnimalBase& Play();
    void Register();
    void UnRegister();
    void Stop();
    void RePlay();
    void Reset();
    void Pause();
    void Restore();
    // For an owner's enable and disable moments.
    void OnEnable();
    void OnDisable();

    AnimalBase& SetEasing(Ease ease);
    AnimalBase& SetTotalTime(float time);
    AnimalBase& SetDelay(float delay);

    virtual AnimalBase& OnStartAction();
    virtual AnimalBase& OnCompleteAction();
    // With `reset` the list is emptied first; a given action is appended.
    virtual AnimalBase& SetBeforeAction(Action action, bool reset);
    virtual AnimalBase& SetAfterAction(Action action, bool reset);
    virtual AnimalBase& SetCurrentAction(ValueAction action, bool reset);
    virtual AnimalBase& SetAllFlag(bool reversal, bool loop, bool back);

    // The per-frame step the driver calls while the tween is registered; always true.
    bool OnUpdate();
    // For the driver: where the step's value callbacks live (the list's storage and the first
    // callback), as of the last SetCurrentAction.
    const void* const* StepHints() const { return m_aStepHints; }

    // The configuration fields, as scene objects store them.
    void Reflect(engine::FieldVisitor& v);

    // Construction-time attachments still on their way to the main thread (all tweens).
    static int PendingAttachCount();

    // While one lives, steps on its thread take the game time read when it was made instead of
    // asking the runtime again: a driver pass runs thousands of steps inside one frame, whose
    // time is fixed.
    class FrameTime {
    public:
        FrameTime();
        ~FrameTime();
        FrameTime(const FrameTime&) = delete;
        FrameTime& operator=(const FrameTime&) = delete;

    private:
        float m_fPrevious;
        bool m_bPrevious;
    };

    // What a step of the value phase reads and writes comes first and together (56 bytes after
    // the object's own header), so that a step touches as few cache lines of the tween as it can.
    WorkStatus m_oStatus = WorkStatus::STOP;
    ActionStatus m_oActionSta = ActionStatus::BEFORE;

private:
    bool m_bRetired = false;
    // The low byte of the curve m_pCurve was looked up for: a mismatch with m_oAnimalEase,
    // compared at full width, only looks the curve up again.
    uint8_t m_eCurve = static_cast<uint8_t>(Ease::Linear);
    int m_iRunning = 0;  // guards the lists (see Running)

public:
    float m_fStartTime = 0;
    float m_fTotalTime = 0;
    Ease m_oAnimalEase = Ease::Linear;
    float m_fProgress = 0;

private:
    EasingFunction m_pCurve = EasingCore::Get(Ease::Linear);

public:
    CallbackList<ValueAction> m_aOnCurrent;

private:
    const void* m_aStepHints[2] = {nullptr, nullptr};

public:
    PlayEndAction m_eCompleteAction = PlayEndAction::None;
    bool m_bIsAutoPlay = true;
    float m_fActionDelayTime = 0;
    bool m_bIsLoop = false;
    bool m_bIsBack = false;
    bool m_bIsReversal = false;
    engine::Ref<AnimalComponent> m_oBehaviour;
    float m_fTimeOffset = 0;
    CallbackList<Action> m_aOnBefore;
    CallbackList<Action> m_aOnAfter;
    bool m_bisInit = true;
    bool m_bHasBack = false;
    engine::Ref<AnimalDriveComponent> AnimalDrive;

private:
    struct AttachSlot {
        AnimalBase* self = nullptr;  // cleared by the destructor, read on the main thread only
    };

    // Marks a step that runs callbacks; what they drop from the lists lives until it ends.
    class Running {
    public:
        explicit Running(AnimalBase& tween) : m_oTween(tween) { ++tween.m_iRunning; }
        ~Running() {
            if (--m_oTween.m_iRunning == 0 && m_oTween.m_bRetired) {
                m_oTween.m_lRetired.clear();
                m_oTween.m_bRetired = false;
            }
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        AnimalBase& m_oTween;
    };

    static float Now();
    [[gnu::always_inline]] inline void StepValues(float now);
    // Every step but one of the value phase (pause, start, delay, end).
    [[gnu::noinline]] void StepPhase(float now);
    void RunActions(const CallbackList<Action>& list);
    template <class T>
    void Empty(CallbackList<T>& list);

    std::shared_ptr<AttachSlot> m_pAttach;
    // The sequence that started this tween, held so that the tween can still start the next
    // one; queued tweens hold their sequence only weakly (AnimalSequence).
    std::shared_ptr<const void> m_pStartedBy;
    std::vector<std::shared_ptr<const void>> m_lRetired;

    friend class AnimalSequence;
};

}  // namespace tween

#include "framework/tween/AnimalBase.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "framework/async/Executors.h"
#include "framework/async/MainThreadExecutor.h"
#include "framework/tween/AnimalComponent.h"
#include "framework/tween/AnimalDriveComponent.h"

namespace tween {
namespace {

std::atomic<int> g_pendingAttach{0};

// The time of the frame whose driver pass is running on this thread (see FrameTime).
thread_local float t_fFrameTime = 0;
thread_local bool t_bFrameTime = false;

// One attachment on its way; it arrives, or is dropped with its work item, either way once.
struct PendingAttach {
    PendingAttach() { g_pendingAttach.fetch_add(1); }
    ~PendingAttach() { g_pendingAttach.fetch_sub(1); }
    PendingAttach(const PendingAttach&) = delete;
    PendingAttach& operator=(const PendingAttach&) = delete;
};

}  // namespace

AnimalBase::AnimalBase() : m_pAttach(std::make_shared<AttachSlot>()) {
    m_pAttach->self = this;
    // The attachment runs in the main-thread executor's next pass, after construction, and no
    // worker waits for it. Without an executor the tween attaches when it first plays.
    std::function<void()> attach = [slot = m_pAttach, pending = std::make_shared<PendingAttach>()] {
        if (slot->self)
            slot->self->init();
    };
    if (async::MainThreadExecutor* executor = async::Executors::Executor())
        executor->Execute({std::move(attach), {}, nullptr});
    else if (!async::Executors::IsMainThread())
        async::Executors::RunOnMainThread(std::move(attach), false);
}

AnimalBase::~AnimalBase() {
    if (m_pAttach)
        m_pAttach->self = nullptr;
}

int AnimalBase::PendingAttachCount() {
    return g_pendingAttach.load();
}

AnimalBase::FrameTime::FrameTime() : m_fPrevious(t_fFrameTime), m_bPrevious(t_bFrameTime) {
    t_fFrameTime = Now();
    t_bFrameTime = true;
}

AnimalBase::FrameTime::~FrameTime() {
    t_fFrameTime = m_fPrevious;
    t_bFrameTime = m_bPrevious;
}

float AnimalBase::Now() {
    if (t_bFrameTime)
        return t_fFrameTime;
    auto* rt = engine::Runtime::Current();
    return rt ? static_cast<float>(rt->clock().time()) : 0.0f;
}

void AnimalBase::init() {
    if (!engine::Runtime::Current())
        return;
    AnimalDrive = AnimalDriveComponent::GetInstance();
}

AnimalBase& AnimalBase::Play() {
    if (m_bisInit)
        init();
    if (!(m_fTotalTime > 0))
        return *this;
    m_fProgress = 0;
    m_oStatus = WorkStatus::START;
    m_fStartTime = Now();
    m_oActionSta = ActionStatus::BEFORE;
    Register();
    return *this;
}

void AnimalBase::Register() {
    auto* drive = AnimalDrive.Get();
    if (!drive)
        return;
    std::shared_ptr<AnimalBase> self = weak_from_this().lock();
    if (!self)
        throw std::logic_error("A tween must be owned by a std::shared_ptr to play");
    drive->AddAction(DriveUpdater::Of<&AnimalBase::OnUpdate>(this, std::move(self)),
                     UpdaterTypeEnum::Update);
}

void AnimalBase::UnRegister() {
    auto* drive = AnimalDrive.Get();
    if (!drive)
        return;
    drive->RemoveAction(DriveUpdater::Of<&AnimalBase::OnUpdate>(this), UpdaterTypeEnum::Update);
}

void AnimalBase::Stop() {
    m_oStatus = WorkStatus::STOP;
    UnRegister();
}

void AnimalBase::RePlay() {
    m_oStatus = WorkStatus::STOP;
    UnRegister();
    Play();
}

void AnimalBase::Reset() {
    RePlay();
}

void AnimalBase::Pause() {
    m_oStatus = WorkStatus::PAUSE;
    m_fTimeOffset = Now() - m_fStartTime;
}

void AnimalBase::Restore() {
    m_oStatus = WorkStatus::START;
}

void AnimalBase::OnEnable() {
    if (m_bIsAutoPlay)
        Play();
}

void AnimalBase::OnDisable() {
    m_oStatus = WorkStatus::STOP;
    UnRegister();
}

AnimalBase& AnimalBase::SetEasing(Ease ease) {
    m_oAnimalEase = ease;
    return *this;
}

AnimalBase& AnimalBase::SetTotalTime(float time) {
    m_fTotalTime = time;
    return *this;
}

AnimalBase& AnimalBase::SetDelay(float delay) {
    m_fActionDelayTime = delay;
    return *this;
}

AnimalBase& AnimalBase::SetAllFlag(bool reversal, bool loop, bool back) {
    m_bIsReversal = reversal;
    m_bIsLoop = loop;
    m_bIsBack = back;
    return *this;
}

template <class T>
void AnimalBase::Empty(CallbackList<T>& list) {
    auto items = list.Take();
    if (m_iRunning > 0 && !items.empty()) {
        m_lRetired.insert(m_lRetired.end(), std::make_move_iterator(items.begin()),
                          std::make_move_iterator(items.end()));
        m_bRetired = true;
    }
}

AnimalBase& AnimalBase::SetBeforeAction(Action action, bool reset) {
    if (reset)
        Empty(m_aOnBefore);
    if (action)
        m_aOnBefore.Push(std::make_shared<const Action>(std::move(action)));
    return *this;
}

AnimalBase& AnimalBase::SetAfterAction(Action action, bool reset) {
    if (reset)
        Empty(m_aOnAfter);
    if (action)
        m_aOnAfter.Push(std::make_shared<const Action>(std::move(action)));
    return *this;
}

AnimalBase& AnimalBase::SetCurrentAction(ValueAction action, bool reset) {
    if (reset)
        Empty(m_aOnCurrent);
    if (action)
        m_aOnCurrent.Push(std::make_shared<const ValueAction>(std::move(action)));
    // The step reads the first callback's whole object (its call, its target and, when they
    // are small, the target's captures): both ends of it.
    const char* first = reinterpret_cast<const char*>(m_aOnCurrent.first());
    m_aStepHints[0] = first;
    m_aStepHints[1] = first ? first + sizeof(ValueAction) - 1 : nullptr;
    return *this;
}

AnimalBase& AnimalBase::OnStartAction() {
    if (auto* owner = m_oBehaviour.Get())
        owner->OnStartAction();
    return *this;
}

AnimalBase& AnimalBase::OnCompleteAction() {
    if (auto* owner = m_oBehaviour.Get())
        owner->OnCompleteAction();
    UnRegister();
    return *this;
}

void AnimalBase::RunActions(const CallbackList<Action>& list) {
    // By index: an action may edit the list it is in (see Running).
    Running running(*this);
    for (size_t i = 0; i < list.size(); ++i) (*list[i])();
}

bool AnimalBase::OnUpdate() {
    // The value phase is what most tweens are in on most frames: it keeps a short path.
    if (m_oStatus == WorkStatus::START && m_oActionSta == ActionStatus::CURRENT) [[likely]]
        StepValues(Now());
    else
        StepPhase(Now());
    return true;
}

void AnimalBase::StepValues(float now) {
    const float elapsed = now - m_fStartTime;
    if (const ValueAction* first = m_aOnCurrent.first()) {
        float p = std::clamp(elapsed / m_fTotalTime, 0.0f, 1.0f);
        m_fProgress = p;
        if (m_oAnimalEase != static_cast<Ease>(m_eCurve)) [[unlikely]] {
            m_eCurve = static_cast<uint8_t>(m_oAnimalEase);
            m_pCurve = EasingCore::Get(m_oAnimalEase);
        }
        float value = m_pCurve(p);
        // No copy of a handle per call: the driver runs thousands of these a frame. The first
        // callback is the list's first at this moment; the rest are read by index afterwards,
        // as the first may have edited the list.
        Running running(*this);
        (*first)(value);
        for (size_t i = 1; i < m_aOnCurrent.size(); ++i) (*m_aOnCurrent[i])(value);
    }
    // The frame that ends the phase has still delivered the value at p = 1.
    if (elapsed > m_fTotalTime) {
        m_oActionSta = ActionStatus::AFTER;
        m_fStartTime = now;
    }
}

void AnimalBase::StepPhase(float now) {
    if (m_oStatus == WorkStatus::PAUSE) {
        m_fStartTime = now - m_fTimeOffset;
        return;
    }
    if (m_oStatus != WorkStatus::START)
        return;

    switch (m_oActionSta) {
        case ActionStatus::BEFORE:
            OnStartAction();
            RunActions(m_aOnBefore);
            m_oActionSta = ActionStatus::DELAY;
            break;

        case ActionStatus::DELAY:
            // Measured from the time Play() set.
            if (now - m_fStartTime > m_fActionDelayTime) {
                m_oActionSta = ActionStatus::CURRENT;
                m_fStartTime = now;
            }
            break;

        case ActionStatus::CURRENT:
            StepValues(now);
            break;

        case ActionStatus::AFTER:
            RunActions(m_aOnAfter);
            OnCompleteAction();
            m_oActionSta = ActionStatus::DONE;
            if (m_bIsLoop) {
                if (m_bIsBack) {
                    m_bHasBack = !m_bHasBack;
                    m_bIsReversal = !m_bIsReversal;
                }
                Stop();
                Play();
            } else if (m_bIsBack) {
                if (!m_bHasBack) {
                    Stop();
                    Play();
                    m_bHasBack = true;
                } else {
                    m_bHasBack = false;
                }
                m_bIsReversal = !m_bIsReversal;
            }
            break;

        case ActionStatus::DONE:
            break;
    }
}

void AnimalBase::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_eCompleteAction", m_eCompleteAction);
    v.Visit("m_oAnimalEase", m_oAnimalEase);
    v.Visit("m_bIsAutoPlay", m_bIsAutoPlay);
    v.Visit("m_fActionDelayTime", m_fActionDelayTime);
    v.Visit("m_fTotalTime", m_fTotalTime);
    v.Visit("m_bIsLoop", m_bIsLoop);
    v.Visit("m_bIsBack", m_bIsBack);
    v.Visit("m_bIsReversal", m_bIsReversal);
}

}  // namespace tween

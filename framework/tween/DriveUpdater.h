#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>

namespace tween {

// Which per-frame list of the driver a function joins.
enum class UpdaterTypeEnum {
    Update = 0,   // once per frame, after every component's updates
    Routine = 1,  // once per frame, from a routine the driver runs while it is enabled
};

// A per-frame function with no arguments that returns a flag (the driver ignores it).
// Two updaters are equal when they bind the same target object to the same method; an
// updater made from a plain callable equals only its own copies. An updater may hold its
// target alive while it is registered.
class DriveUpdater {
public:
    DriveUpdater() = default;
    explicit DriveUpdater(std::function<bool()> fn);

    // Binds `Method` of `target`. `keepAlive`, when given, is held for as long as the updater
    // (and so the registration) lives.
    template <auto Method, class T>
    static DriveUpdater Of(T* target, std::shared_ptr<void> keepAlive = nullptr) {
        DriveUpdater d;
        d.m_pTarget = target;
        d.m_pMethod = &MethodKey<Method>;
        d.m_pInvoke = [](void* t) -> bool { return (static_cast<T*>(t)->*Method)(); };
        if constexpr (requires(const T& t) {
                          { t.StepHints() } -> std::convertible_to<const void* const*>;
                      })
            d.m_pHints = target->StepHints();
        d.m_pKeep = std::move(keepAlive);
        return d;
    }

    bool operator()() const { return m_pInvoke(m_pTarget); }
    explicit operator bool() const { return m_pInvoke != nullptr; }
    bool operator==(const DriveUpdater& o) const {
        return m_pTarget == o.m_pTarget && m_pMethod == o.m_pMethod;
    }

    const void* target() const { return m_pTarget; }
    const void* method() const { return m_pMethod; }

    // What a call needs, without the key and the held target: the driver's pass walks these.
    // `hints`, when the target's type has `StepHints()`, are kHints addresses its call will
    // read besides the target, as the target named them when the call was made, so that a pass
    // can ask for them early without reading the target. They are only hints: a stale one
    // costs a wasted fetch, nothing else.
    static constexpr int kHints = 2;
    struct Call {
        void* target;
        bool (*invoke)(void*);
        const void* hints[kHints];
        bool operator()() const { return invoke(target); }
    };
    Call call() const {
        Call c{m_pTarget, m_pInvoke, {}};
        if (m_pHints)
            for (int k = 0; k < kHints; ++k) c.hints[k] = m_pHints[k];
        return c;
    }

private:
    template <auto Method>
    static inline const char MethodKey = 0;

    void* m_pTarget = nullptr;
    const void* m_pMethod = nullptr;
    bool (*m_pInvoke)(void*) = nullptr;
    const void* const* m_pHints = nullptr;
    std::shared_ptr<void> m_pKeep;
};

}  // namespace tween

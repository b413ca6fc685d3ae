#pragma once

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

private:
    template <auto Method>
    static inline const char MethodKey = 0;

    void* m_pTarget = nullptr;
    const void* m_pMethod = nullptr;
    bool (*m_pInvoke)(void*) = nullptr;
    std::shared_ptr<void> m_pKeep;
};

}  // namespace tween

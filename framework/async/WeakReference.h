#pragma once

// A weak reference to an engine object (by its generational handle) or to a shared object (by
// std::weak_ptr). It never keeps its target alive; Lock() pins a live target for one call.

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace async::utils {

class WeakReference {
public:
    WeakReference() = default;
    WeakReference(std::nullptr_t) {}
    template <class T>
    requires std::derived_from<T, engine::Object> WeakReference(T* target) {
        if (!target)
            return;
        m_oHandle = target->GetHandle();
        m_fResolve = [](engine::Handle h) -> void* {
            return dynamic_cast<T*>(engine::Object::Resolve(h));
        };
    }
    template <class T>
    WeakReference(const std::shared_ptr<T>& target) {
        if (!target)
            return;
        m_pShared = std::const_pointer_cast<std::remove_const_t<T>>(target);
        m_bShared = true;
    }

    // A live target for the length of a call; `target` is the pointer of the type given at
    // construction.
    struct Pin {
        void* target = nullptr;
        std::shared_ptr<void> hold;
        explicit operator bool() const { return target != nullptr; }
    };

    bool HasReference() const { return m_bShared || m_fResolve != nullptr; }
    bool IsAlive() const {
        if (m_bShared)
            return !m_pShared.expired();
        return m_fResolve && m_fResolve(m_oHandle) != nullptr;
    }
    Pin Lock() const {
        Pin p;
        if (m_bShared) {
            p.hold = m_pShared.lock();
            p.target = p.hold.get();
        } else if (m_fResolve) {
            p.target = m_fResolve(m_oHandle);
        }
        return p;
    }
    // Both refer to the same object, and it lives.
    bool SameLiveTarget(const WeakReference& o) const {
        Pin a = Lock(), b = o.Lock();
        return a && b && a.target == b.target;
    }
    void Reset() { *this = WeakReference(); }

private:
    engine::Handle m_oHandle;
    void* (*m_fResolve)(engine::Handle) = nullptr;
    std::weak_ptr<void> m_pShared;
    bool m_bShared = false;
};

}  // namespace async::utils

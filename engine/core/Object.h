#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Slot index + generation. A handle reads null once its object is gone, even after the slot has
// been given to a new object.
struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle GetHandle() const { return m_oHandle; }
    const std::string& GetName() const { return m_sName; }
    void SetName(std::string name) { m_sName = std::move(name); }

    // Resolves a handle; null when the object has been destroyed (or never existed).
    static Object* Resolve(Handle h);
    static size_t LiveCount();

protected:
    std::string m_sName;

private:
    Handle m_oHandle;
};

// A weak reference to an engine object. Every reference kept past the current call is one of these.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) {
        if (p)
            m_oHandle = static_cast<const Object*>(p)->GetHandle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_oHandle(other.GetHandle()) {}

    T* Get() const {
        Object* o = Object::Resolve(m_oHandle);
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    Handle GetHandle() const { return m_oHandle; }
    // The stored handle itself, for template loading and cloning.
    Handle& RawHandle() { return m_oHandle; }
    void Reset() { m_oHandle = {}; }
    // Same handle (not whether both are alive).
    bool operator==(const Ref& o) const { return m_oHandle == o.m_oHandle; }
    bool operator==(const T* p) const { return Get() == p; }

    template <class U>
    Ref<U> Cast() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    Handle m_oHandle;
};

}  // namespace engine

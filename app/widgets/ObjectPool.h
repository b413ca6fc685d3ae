#pragma once

#include <functional>
#include <memory>
#include <stack>
#include <vector>

#include "engine/log/Log.h"

namespace game {

// Free elements on a stack, made on demand. Elements are owned by the pool's callers between
// Get and Release; the pool owns the free ones.
template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    int countAll() const { return m_iCountAll; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll() - countInactive(); }

    std::unique_ptr<T> Get() {
        std::unique_ptr<T> element;
        if (m_Stack.empty()) {
            element = std::make_unique<T>();
            ++m_iCountAll;
        } else {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_ActionOnGet)
            m_ActionOnGet(*element);
        return element;
    }

    // A second release of the element just released is reported and refused: taking it back
    // would hand the same element to two callers.
    void Release(std::unique_ptr<T> element) {
        if (!element)
            return;
        if (!m_Stack.empty() && m_Stack.back().get() == element.get()) {
            engine::log::Error(
                "Internal error. Trying to destroy object that is already released to pool.");
            element.release();  // it is the one on the stack: do not free it twice
            return;
        }
        if (m_ActionOnRelease)
            m_ActionOnRelease(*element);
        m_Stack.push_back(std::move(element));
    }

    // The same element handed back by address (callers that keep raw pointers).
    void ReleaseRaw(T* element) { Release(std::unique_ptr<T>(element)); }

private:
    std::vector<std::unique_ptr<T>> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int m_iCountAll = 0;
};

// Pooled lists, cleared when they come back.
template <class T>
class ListPool {
public:
    static std::unique_ptr<std::vector<T>> Get() { return Pool().Get(); }
    static void Release(std::unique_ptr<std::vector<T>> list) { Pool().Release(std::move(list)); }
    static ObjectPool<std::vector<T>>& Pool() {
        static ObjectPool<std::vector<T>> pool({}, [](std::vector<T>& l) { l.clear(); });
        return pool;
    }
};

}  // namespace game

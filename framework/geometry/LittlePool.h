#pragma once

#include <memory>
#include <vector>

namespace geometry {

// A stack of recycled objects. Take hands out the most recently returned one, or a new one
// when the pool is empty; objects are not reset.
template <class T>
class LittlePool {
public:
    std::unique_ptr<T> Take() {
        if (m_Pools.empty())
            return std::make_unique<T>();
        std::unique_ptr<T> v = std::move(m_Pools.back());
        m_Pools.pop_back();
        return v;
    }
    void GiveBack(std::unique_ptr<T> v) {
        if (v)
            m_Pools.push_back(std::move(v));
    }
    size_t Count() const { return m_Pools.size(); }

private:
    std::vector<std::unique_ptr<T>> m_Pools;
};

}  // namespace geometry

#pragma once

// A resettable cursor over a sequence, and one over a vector.

#include <memory>
#include <utility>
#include <vector>

namespace async::utils {

template <class T>
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    virtual bool MoveNext() = 0;
    // Valid after MoveNext answered true.
    virtual const T& Current() const = 0;
    virtual void Reset() = 0;
    virtual void Dispose() {}
};

template <class T>
class VectorEnumerator : public IEnumerator<T> {
public:
    explicit VectorEnumerator(std::vector<T> items) : m_lItems(std::move(items)) {}
    bool MoveNext() override { return ++m_iIndex < m_lItems.size(); }
    const T& Current() const override { return m_lItems[m_iIndex]; }
    void Reset() override { m_iIndex = static_cast<size_t>(-1); }

private:
    std::vector<T> m_lItems;
    size_t m_iIndex = static_cast<size_t>(-1);
};

}  // namespace async::utils

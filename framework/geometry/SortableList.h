#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace geometry {

namespace detail {
template <class T>
int CompareItems(const T& a, const T& b) {
    if constexpr (std::is_pointer_v<T>) {
        return a->CompareTo(*b);
    } else if constexpr (requires {
                             a.get();
                             *a;
                         }) {
        return a->CompareTo(*b);
    } else {
        return a.CompareTo(b);
    }
}
}  // namespace detail

// An array-backed list that sorts in place by its elements' own CompareTo (elements may be
// values, raw pointers or unique pointers; pointers compare their targets). Storage is kept
// between uses, so a list that is cleared and refilled allocates nothing once it has grown.
// Iteration is by plain pointers and allocates nothing either.
template <class T>
class SortableList {
public:
    static constexpr int kInitialCapacity = 10;

    explicit SortableList(int capacity = kInitialCapacity) {
        m_capacity = capacity < kInitialCapacity ? kInitialCapacity : capacity;
        m_items = std::make_unique<T[]>(static_cast<size_t>(m_capacity));
    }

    int Count() const { return m_length; }
    int Capacity() const { return m_capacity; }
    T& operator[](int i) { return m_items[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    T* begin() { return m_items.get(); }
    T* end() { return m_items.get() + m_length; }
    const T* begin() const { return m_items.get(); }
    const T* end() const { return m_items.get() + m_length; }

    void Add(T item) {
        Grow();
        m_items[static_cast<size_t>(m_length++)] = std::move(item);
    }
    // A negative index is ignored; an index at or beyond the end appends.
    void Insert(int index, T item) {
        if (index < 0)
            return;
        if (index >= m_length) {
            Add(std::move(item));
            return;
        }
        Grow();
        for (int i = m_length; i > index; --i)
            m_items[static_cast<size_t>(i)] = std::move(m_items[static_cast<size_t>(i - 1)]);
        m_items[static_cast<size_t>(index)] = std::move(item);
        ++m_length;
    }
    // Out-of-range indices are ignored. Returns the removed element (or an empty one).
    T RemoveAt(int index) {
        if (index < 0 || index >= m_length)
            return T{};
        T removed = std::move(m_items[static_cast<size_t>(index)]);
        for (int i = index; i + 1 < m_length; ++i)
            m_items[static_cast<size_t>(i)] = std::move(m_items[static_cast<size_t>(i + 1)]);
        m_items[static_cast<size_t>(--m_length)] = T{};
        return removed;
    }
    void Clear() {
        for (int i = 0; i < m_length; ++i) m_items[static_cast<size_t>(i)] = T{};
        m_length = 0;
    }

    // Quick sort with the last element of a range as its pivot; not stable.
    void QuickSort() {
        if (m_length > 1)
            QuickSort(0, m_length - 1);
    }

private:
    void Grow() {
        if (m_length < m_capacity)
            return;
        int capacity = m_capacity == 0 ? 1 : m_capacity * 2;
        auto items = std::make_unique<T[]>(static_cast<size_t>(capacity));
        for (int i = 0; i < m_length; ++i)
            items[static_cast<size_t>(i)] = std::move(m_items[static_cast<size_t>(i)]);
        m_items = std::move(items);
        m_capacity = capacity;
    }

    void QuickSort(int left, int right) {
        // Recurse into the smaller side and loop on the larger, so that an already ordered
        // list (the worst case of this pivot choice) cannot exhaust the stack.
        while (left < right) {
            int p = Partition(left, right);
            if (p - left < right - p) {
                QuickSort(left, p - 1);
                left = p + 1;
            } else {
                QuickSort(p + 1, right);
                right = p - 1;
            }
        }
    }

    int Partition(int left, int right) {
        const T& pivot = m_items[static_cast<size_t>(right)];
        int i = left, j = right - 1;
        for (;;) {
            while (i < right && detail::CompareItems(m_items[static_cast<size_t>(i)], pivot) < 0)
                ++i;
            while (j > 0 && detail::CompareItems(m_items[static_cast<size_t>(j)], pivot) > 0) --j;
            if (i >= j)
                break;
            std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(j)]);
            ++i;
            --j;
        }
        if (i != right)
            std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(right)]);
        return i;
    }

    std::unique_ptr<T[]> m_items;
    int m_length = 0;
    int m_capacity = 0;
};

}  // namespace geometry

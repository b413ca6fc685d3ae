/*
 * Stores each value as a std::weak_ptr and turns it back into a std::shared_ptr at the moment of
 * access, so the map never decides how long a value lives. Lookups meet in Find, which makes no
 * difference between a missing key and a dead value. Writes go through Insert, except AddRange,
 * which fills the inner map itself. CleanupCheck counts calls and from time to time runs Cleanup,
 * which erases the dead entries. Iterators, and the key and value views built on them, hold the
 * current value strongly while they stand on it.
 */
#pragma once

// A map whose values are held weakly (std::weak_ptr). Entries whose value has gone are invisible
// to lookups and enumeration; they are swept lazily, at most once per (entries + 500)
// operations that run the sweep check. Not synchronised: callers sharing one instance must
// serialise their calls.

#include <any>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"

namespace async::utils {

namespace detail {
// Pointers and types that compare with nullptr, such as std::shared_ptr, are tested; a key type
// without that comparison, such as int, is never null.
template <class K>
bool IsNullKey(const K& key) {
    if constexpr (std::is_pointer_v<K> || std::is_null_pointer_v<K>) {
        return key == nullptr;
    } else if constexpr (requires { key == nullptr; }) {
        return key == nullptr;
    } else {
        return false;
    }
}
}  // namespace detail

template <class TKey, class TValue, class Hash = std::hash<TKey>,
          class KeyEqual = std::equal_to<TKey>>
class WeakValueDictionary {
public:
    using ValuePtr = std::shared_ptr<TValue>;
    using Inner = std::unordered_map<TKey, std::weak_ptr<TValue>, Hash, KeyEqual>;
    static constexpr int MIN_CLEANUP_INTERVAL = 500;

    WeakValueDictionary() = default;
    template <class Map>
    explicit WeakValueDictionary(const Map& items) {
        for (const auto& [k, v] : items) Insert(k, v, true);
    }
    WeakValueDictionary(const Hash& hash, const KeyEqual& equal) : m_oDictionary(0, hash, equal) {}
    // reserve takes a number of entries; the constructor that also takes hash and equal passes its
    // capacity on as a bucket count.
    explicit WeakValueDictionary(size_t capacity) { m_oDictionary.reserve(capacity); }
    template <class Map>
    WeakValueDictionary(const Map& items, const Hash& hash, const KeyEqual& equal)
        : m_oDictionary(0, hash, equal) {
        // Keys that were distinct in `items` may be equal under the given `equal`; the second one
        // then throws if the first one's value is still alive.
        for (const auto& [k, v] : items) Insert(k, v, true);
    }
    WeakValueDictionary(size_t capacity, const Hash& hash, const KeyEqual& equal)
        : m_oDictionary(capacity, hash, equal) {}

    // The live value, or empty when the key is absent or its value has gone.
    ValuePtr operator[](const TKey& key) {
        CleanupCheck();
        return Find(key);
    }
    // Inserts or replaces (no duplicate test, no sweep check).
    void Set(const TKey& key, const ValuePtr& value) { Insert(key, value, false); }

    void Add(const TKey& key, const ValuePtr& value) {
        CleanupCheck();
        Insert(key, value, true);
    }
    // Goes straight to Insert, so unlike the two-argument form it does not count towards the next
    // sweep.
    void Add(const std::pair<TKey, ValuePtr>& pair) { Insert(pair.first, pair.second, true); }

    bool Remove(const TKey& key) {
        CleanupCheck();
        if (detail::IsNullKey(key))
            throw ArgumentNullException("key");
        // A dead entry that is still in the map is erased too and gives true, although ContainsKey
        // would have answered false for it.
        return m_oDictionary.erase(key) > 0;
    }
    // The value is not compared.
    bool Remove(const std::pair<TKey, ValuePtr>& pair) { return Remove(pair.first); }

    bool TryGetValue(const TKey& key, ValuePtr& value) {
        CleanupCheck();
        // On a miss the caller's pointer is emptied, not left as it was. On a hit it owns the
        // value, which therefore outlives this call.
        value = Find(key);
        return value != nullptr;
    }
    // The value is pinned only during the call and may be gone right after a true answer; use
    // TryGetValue when the value itself is needed.
    bool ContainsKey(const TKey& key) {
        CleanupCheck();
        return Find(key) != nullptr;
    }
    bool Contains(const std::pair<TKey, ValuePtr>& pair) const {
        // Compares by pointer identity. Testing v first keeps an empty pair.second from matching
        // an absent key.
        auto v = Find(pair.first);
        return v && v == pair.second;
    }
    void Clear() { m_oDictionary.clear(); }

    // Fails when this map already holds a live value under a key of `items` (nothing is added
    // then).
    template <class Range>
    void AddRange(const Range* items) {
        if (!items)
            throw ArgumentNullException("items");
        AddRange(*items);
    }
    template <class Range>
    void AddRange(const Range& items) {
        if (std::begin(items) == std::end(items))
            return;
        // All keys are tested before the first one is added. An empty inner map can hold no clash,
        // so the pass is skipped.
        if (!m_oDictionary.empty()) {
            for (const auto& [k, v] : items)
                if (Find(k))
                    throw ArgumentException("An item with the same key has already been added.");
        }
        for (const auto& [k, v] : items) {
            // A dead entry that has not been swept yet still occupies its key.
            if (!m_oDictionary.emplace(k, std::weak_ptr<TValue>(v)).second)
                throw ArgumentException(
                    "An item with the same key has already been added. (inner map)");
        }
    }

    // Not supported: the number of live entries is not known without a sweep.
    size_t Count() const { throw NotSupportedException(); }
    template <class Out>
    void CopyTo(Out&, size_t) const {
        throw NotSupportedException();
    }
    bool IsReadOnly() const { return false; }
    bool IsFixedSize() const { return false; }
    bool IsSynchronized() const { return false; }
    std::mutex& SyncRoot() const { return m_oSyncRoot; }
    // Entries held, dead ones included (for diagnostics).
    size_t InnerCount() const { return m_oDictionary.size(); }

    // Untyped access: a key of another type reads as empty / not contained.
    std::any GetObject(const std::any& key) {
        // The pointer form of any_cast gives null for another type instead of throwing.
        const TKey* k = std::any_cast<TKey>(&key);
        if (!k)
            return {};
        auto v = (*this)[*k];
        return v ? std::any(v) : std::any();
    }
    bool ContainsObject(const std::any& key) {
        const TKey* k = std::any_cast<TKey>(&key);
        return k && ContainsKey(*k);
    }
    // Unlike the untyped reads, a key or value of another type throws std::bad_any_cast. The value
    // must hold exactly ValuePtr; a shared_ptr to a derived class does not match.
    void SetObject(const std::any& key, const std::any& value) {
        Set(std::any_cast<TKey>(key), std::any_cast<ValuePtr>(value));
    }
    void AddObject(const std::any& key, const std::any& value) {
        Add(std::any_cast<TKey>(key), std::any_cast<ValuePtr>(value));
    }
    void RemoveObject(const std::any& key) {
        if (const TKey* k = std::any_cast<TKey>(&key))
            Remove(*k);
    }

    // Live entries only, in the inner map's order.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::pair<TKey, ValuePtr>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        iterator(typename Inner::const_iterator it, typename Inner::const_iterator end)
            : m_it(it), m_end(end) {
            // The first entry may already be dead, so even a new iterator has to search forward.
            // If no entry is alive, begin() ends up equal to end().
            Settle();
        }
        reference operator*() const { return m_oCurrent; }
        pointer operator->() const { return &m_oCurrent; }
        iterator& operator++() {
            ++m_it;
            Settle();
            return *this;
        }
        bool operator==(const iterator& o) const { return m_it == o.m_it; }

    private:
        // Stops at the first entry from m_it onwards whose value can be locked. The strong pointer
        // kept in m_oCurrent means the value cannot vanish between the test and its use.
        void Settle() {
            for (; m_it != m_end; ++m_it) {
                if (auto v = m_it->second.lock()) {
                    m_oCurrent = {m_it->first, std::move(v)};
                    return;
                }
            }
            // At the end the last strong pointer is let go, so a finished iterator keeps no value
            // alive.
            m_oCurrent = {};
        }
        typename Inner::const_iterator m_it, m_end;
        value_type m_oCurrent;
    };
    iterator begin() const { return iterator(m_oDictionary.begin(), m_oDictionary.end()); }
    iterator end() const { return iterator(m_oDictionary.end(), m_oDictionary.end()); }

    // Read-only views of the live keys or values.
    template <bool Keys>
    class View {
    public:
        // The view only borrows the dictionary, which must outlive it and its iterators.
        explicit View(const WeakValueDictionary* dictionary) : m_pDictionary(dictionary) {
            if (!dictionary)
                throw ArgumentNullException("dictionary");
        }
        class const_iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = std::conditional_t<Keys, TKey, ValuePtr>;
            using difference_type = std::ptrdiff_t;
            using pointer = const value_type*;
            using reference = const value_type&;
            explicit const_iterator(iterator it) : m_it(std::move(it)) {}
            decltype(auto) operator*() const {
                if constexpr (Keys) {
                    // The parentheses make decltype(auto) yield a reference into the iterator's
                    // own pair rather than a copy; it holds good only until the iterator advances.
                    return (m_it->first);
                } else {
                    return (m_it->second);
                }
            }
            const_iterator& operator++() {
                ++m_it;
                return *this;
            }
            bool operator==(const const_iterator& o) const { return m_it == o.m_it; }

        private:
            iterator m_it;
        };
        const_iterator begin() const { return const_iterator(m_pDictionary->begin()); }
        const_iterator end() const { return const_iterator(m_pDictionary->end()); }
        bool IsReadOnly() const { return true; }
        bool IsSynchronized() const { return false; }
        size_t Count() const { throw NotSupportedException(); }
        template <class Out>
        void CopyTo(Out&, size_t) const {
            throw NotSupportedException();
        }
        template <class T>
        void Add(const T&) {
            throw NotSupportedException();
        }
        template <class T>
        bool Remove(const T&) {
            throw NotSupportedException();
        }
        void Clear() { throw NotSupportedException(); }
        template <class T>
        bool Contains(const T&) const {
            throw NotSupportedException();
        }

    private:
        const WeakValueDictionary* m_pDictionary;
    };
    View<true> Keys() const { return View<true>(this); }
    View<false> Values() const { return View<false>(this); }

protected:
    // The limit grows with the map, which spreads the cost of a full scan over many calls. With 20
    // entries held, the 520th counted call sweeps and the count restarts at 0.
    void CleanupCheck() {
        ++m_iCleanupFlag;
        if (m_iCleanupFlag < static_cast<int64_t>(m_oDictionary.size()) + MIN_CLEANUP_INTERVAL)
            return;
        m_iCleanupFlag = 0;
        Cleanup();
    }

    void Cleanup() {
        try {
            std::lock_guard lock(m_oSyncRoot);
            // Dead keys are gathered first because erasing inside the range loop would invalidate
            // the iterator it stands on.
            std::vector<TKey> dead;
            for (const auto& [k, v] : m_oDictionary)
                if (v.expired())
                    dead.push_back(k);
            for (const auto& k : dead) m_oDictionary.erase(k);
            ++m_iSweeps;
        } catch (const std::exception& e) {
            // A failed sweep is logged and not passed on, so the lookup that set it off still
            // completes. The count is already 0, so the next try comes a full interval later.
            engine::log::Error(
                "Removes the left-over weak references for entries in the dictionary whose value "
                "has already "
                "been reclaimed by the garbage collector.Error:{}",
                e.what());
        }
    }

    void Insert(const TKey& key, const ValuePtr& value, bool add) {
        if (detail::IsNullKey(key))
            throw ArgumentNullException("key");
        // Find sees live values only, so a key whose value has died can be added again;
        // insert_or_assign below then overwrites the dead entry.
        if (add && Find(key))
            throw ArgumentException("An item with the same key has already been added.");
        m_oDictionary.insert_or_assign(key, std::weak_ptr<TValue>(value));
    }

    // lock() tests and pins in one step, so the result is either empty or an owner of the value.
    // There is no null key test and no sweep here, which lets const methods use it.
    ValuePtr Find(const TKey& key) const {
        auto it = m_oDictionary.find(key);
        return it == m_oDictionary.end() ? nullptr : it->second.lock();
    }

public:
    // Sweeps run so far (for diagnostics and tests).
    int Sweeps() const { return m_iSweeps; }

private:
    // Counted calls since the last sweep was started.
    int64_t m_iCleanupFlag = 0;
    Inner m_oDictionary;
    mutable std::mutex m_oSyncRoot;
    int m_iSweeps = 0;
};

}  // namespace async::utils

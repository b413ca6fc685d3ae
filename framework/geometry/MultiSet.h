#pragma once

#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace geometry {

// A map from a key to a set of values; a key is present exactly while its set is not empty.
template <class K, class V, class Set, class Map>
class BasicMultiSet {
public:
    using ValueSet = Set;

    void Add(const K& k, const V& v) { m_oMap[k].insert(v); }
    bool ContainsValue(const K& k, const V& v) const {
        auto it = m_oMap.find(k);
        return it != m_oMap.end() && it->second.count(v) != 0;
    }
    bool ContainsKey(const K& k) const { return m_oMap.find(k) != m_oMap.end(); }
    void Remove(const K& k, const V& v) {
        auto it = m_oMap.find(k);
        if (it == m_oMap.end())
            return;
        it->second.erase(v);
        if (it->second.empty())
            m_oMap.erase(it);
    }
    // k's values; for an absent key an empty set (not stored) when asked, else null.
    const Set* GetValues(const K& k, bool returnEmptySet) const {
        auto it = m_oMap.find(k);
        if (it != m_oMap.end())
            return &it->second;
        return returnEmptySet ? &m_oEmpty : nullptr;
    }
    void Clear() { m_oMap.clear(); }
    size_t KeyCount() const { return m_oMap.size(); }
    const Map& Entries() const { return m_oMap; }

private:
    Map m_oMap;
    Set m_oEmpty;
};

template <class K, class V, class Hash = std::hash<K>, class VHash = std::hash<V>>
using MultiSet = BasicMultiSet<K, V, std::unordered_set<V, VHash>,
                               std::unordered_map<K, std::unordered_set<V, VHash>, Hash>>;

template <class K, class V, class Less = std::less<K>, class VLess = std::less<V>>
using MultiSortedSet =
    BasicMultiSet<K, V, std::set<V, VLess>, std::map<K, std::set<V, VLess>, Less>>;

}  // namespace geometry

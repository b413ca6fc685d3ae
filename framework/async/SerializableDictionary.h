#pragma once

// A map that flattens itself into parallel key and value arrays for the engine's field
// serializer (Reflect), and rebuilds itself from them after a load.
//
//   SerializableDictionary<std::string, int> scores;            // values stored as themselves
//   SerializableDictionary<int, Vec2, Vec2Storage> positions;   // values wrapped in a record

#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Reflect.h"

namespace async::serialization {

// The record a value is wrapped in when stored; derive from it to make a storage type.
template <class T>
struct Storage {
    T data{};
    void Reflect(engine::FieldVisitor& v) { v.Visit("data", data); }
};

template <class TKey, class TValue, class TValueStorage>
class SerializableDictionaryBase : public std::map<TKey, TValue> {
public:
    using Map = std::map<TKey, TValue>;

    SerializableDictionaryBase() = default;
    template <class Source>
    explicit SerializableDictionaryBase(const Source& source) {
        for (const auto& [k, v] : source) (*this)[k] = v;
    }

    // Clears, then copies every pair (a later duplicate key overwrites).
    template <class Source>
    void CopyFrom(const Source& source) {
        this->clear();
        for (const auto& [k, v] : source) (*this)[k] = v;
    }

    // Before a save: the arrays in the map's order.
    void OnBeforeSerialize() {
        m_keys.emplace();
        m_values.emplace();
        m_keys->reserve(this->size());
        m_values->reserve(this->size());
        for (const auto& [k, v] : *this) {
            m_keys->push_back(k);
            m_values->push_back(Wrap(v));
        }
    }
    // After a load: rebuilds the map when both arrays are there and match in length; otherwise
    // keeps the map and the arrays as they are.
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size())
            return;
        this->clear();
        for (size_t i = 0; i < m_keys->size(); ++i) (*this)[(*m_keys)[i]] = Unwrap((*m_values)[i]);
        m_keys.reset();
        m_values.reset();
    }

    // For the engine's serializer: the two arrays.
    void Reflect(engine::FieldVisitor& v) {
        if (!m_keys)
            m_keys.emplace();
        if (!m_values)
            m_values.emplace();
        v.Visit("m_keys", *m_keys);
        v.Visit("m_values", *m_values);
    }

    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValueStorage>> m_values;

private:
    static TValueStorage Wrap(const TValue& v) {
        if constexpr (std::is_same_v<TValueStorage, TValue>) {
            return v;
        } else {
            TValueStorage s;
            s.data = v;
            return s;
        }
    }
    static TValue Unwrap(const TValueStorage& s) {
        if constexpr (std::is_same_v<TValueStorage, TValue>) {
            return s;
        } else {
            return s.data;
        }
    }
};

template <class TKey, class TValue, class TValueStorage = TValue>
class SerializableDictionary : public SerializableDictionaryBase<TKey, TValue, TValueStorage> {
    static_assert(std::is_same_v<TValueStorage, TValue> ||
                      std::is_base_of_v<Storage<TValue>, TValueStorage>,
                  "a storage type derives from Storage<TValue>");

public:
    using SerializableDictionaryBase<TKey, TValue, TValueStorage>::SerializableDictionaryBase;
};

}  // namespace async::serialization

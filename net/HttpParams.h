#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Components::NetWork {

// A dictionary of request parameters that keeps insertion order (the order they go on the
// wire). A key may be present without a value; such entries are left out of requests.
class HttpParams {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    HttpParams() = default;
    HttpParams(std::initializer_list<Entry> entries) {
        for (auto& e : entries) Set(e.first, e.second);
    }

    // Replaces the value in place when the key exists, else appends.
    void Set(std::string key, std::optional<std::string> value) {
        for (auto& e : m_lEntries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        m_lEntries.emplace_back(std::move(key), std::move(value));
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The entry's value slot, or null when the key is absent.
    const std::optional<std::string>* Find(std::string_view key) const {
        for (auto& e : m_lEntries)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    // The value, or none when the key is absent or has no value.
    std::optional<std::string> Get(std::string_view key) const {
        auto* v = Find(key);
        return v ? *v : std::nullopt;
    }

    const std::vector<Entry>& entries() const { return m_lEntries; }
    size_t size() const { return m_lEntries.size(); }
    bool empty() const { return m_lEntries.empty(); }
    auto begin() const { return m_lEntries.begin(); }
    auto end() const { return m_lEntries.end(); }

private:
    std::vector<Entry> m_lEntries;
};

}  // namespace Components::NetWork

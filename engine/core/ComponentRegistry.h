#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Component types by the name templates give them. Types are added by their library's
// registration function, and also the first time code attaches one.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Add() {
        Add(T::StaticTypeName, [] { return std::unique_ptr<Component>(new T()); });
    }
    void Add(std::string_view name, std::function<std::unique_ptr<Component>()> factory);
    // Registers the type of a live component (so a type used from code is known to templates).
    void Note(const Component* c);

    bool Has(std::string_view name) const;
    std::unique_ptr<Component> Create(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    mutable std::mutex m_oMutex;
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> m_oFactories;
};

}  // namespace engine

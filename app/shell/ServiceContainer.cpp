/*
 * Maps names to factories under a lock. Resolve asks the named factory for its object, while
 * Unregister and Dispose take factories out of the map and then dispose them. Factory code runs
 * after the lock is released, so it can call back into the container.
 */
#include "app/shell/ServiceContainer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

namespace game {

// The demangler allocates its result with malloc, hence the free; if it fails, the raw type name
// is used.
std::string ShortTypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Cut the namespaces of the outermost name only ("a::B<c::D>" gives "B<c::D>").
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

void SingleInstanceFactory::Dispose() {
    if (disposed)
        return;
    // Set before the object is disposed, so a nested call returns at once.
    disposed = true;
    if (m_pDisposable)
        m_pDisposable->Dispose();
    m_pDisposable = nullptr;
    target.reset();
}

ServiceContainer::~ServiceContainer() {
    Dispose();
}

void ServiceContainer::Register(const std::string& name, std::any target) {
    // No disposable is passed, so disposing this entry just releases the stored value.
    RegisterFactory(name, std::make_shared<SingleInstanceFactory>(std::move(target), nullptr));
}

void ServiceContainer::RegisterFactory(const std::string& name, std::shared_ptr<IFactory> factory) {
    std::lock_guard lock(m_oLock);
    // A second registration under a name throws and leaves the first in place.
    if (services.count(name))
        throw DuplicateRegisterServiceException(name);
    services.emplace(name, std::move(factory));
}

std::any ServiceContainer::Resolve(const std::string& name) {
    std::shared_ptr<IFactory> factory;
    {
        std::lock_guard lock(m_oLock);
        auto it = services.find(name);
        if (it == services.end())
            return {};
        // This copy keeps the factory alive if another thread unregisters the name before Create
        // runs.
        factory = it->second;
    }
    return factory->Create();
}

void ServiceContainer::Unregister(const std::string& name) {
    std::shared_ptr<IFactory> factory;
    {
        std::lock_guard lock(m_oLock);
        auto it = services.find(name);
        if (it == services.end())
            return;
        factory = std::move(it->second);
        services.erase(it);
    }
    factory->Dispose();
}

bool ServiceContainer::Contains(const std::string& name) const {
    std::lock_guard lock(m_oLock);
    return services.count(name) != 0;
}

void ServiceContainer::Dispose() {
    std::vector<std::shared_ptr<IFactory>> factories;
    {
        std::lock_guard lock(m_oLock);
        if (disposed)
            return;
        disposed = true;
        for (auto& [name, f] : services) factories.push_back(f);
        services.clear();
    }
    for (auto& f : factories) f->Dispose();
}

}  // namespace game

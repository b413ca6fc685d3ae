#pragma once

// Service contexts: a service container plus a bag of named attributes, with an optional
// parent context consulted when a lookup fails here. The application-wide context is
// ApplicationContext::Instance().

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include "app/bus/Messenger.h"
#include "app/shell/ServiceContainer.h"

namespace game {

class Context : public IDisposable {
public:
    // Without a container the context makes one and owns it.
    explicit Context(std::shared_ptr<ServiceContainer> container = nullptr,
                     std::shared_ptr<Context> contextBase = nullptr);
    ~Context() override;

    ServiceContainer& GetContainer() { return *container; }
    std::shared_ptr<ServiceContainer> GetContainerPtr() { return container; }
    const std::shared_ptr<Context>& GetContextBase() const { return contextBase; }

    // Here first, then the parent's answer, else nothing.
    std::any GetService(const std::string& name);
    std::any GetService(std::type_index type) { return GetService(ShortTypeName(type)); }
    template <class T>
    std::shared_ptr<T> GetService() {
        return GetService<T>(ServiceName<T>());
    }
    template <class T>
    std::shared_ptr<T> GetService(const std::string& name) {
        std::any a = GetService(name);
        if (auto* p = std::any_cast<std::shared_ptr<T>>(&a))
            return *p;
        return nullptr;
    }

    bool Contains(const std::string& name, bool cascade = true) const;
    std::any Get(const std::string& name, bool cascade = true) const;
    // The attribute as a T; a default T when it is absent or of another type.
    template <class T>
    T Get(const std::string& name, bool cascade = true) const {
        std::any a = Get(name, cascade);
        if (auto* p = std::any_cast<T>(&a))
            return *p;
        return T{};
    }
    void Set(const std::string& name, std::any value);
    template <class T>
    void Set(const std::string& name, T value) {
        Set(name, std::any(std::move(value)));
    }
    void Remove(const std::string& name);
    // A snapshot of the attributes.
    std::map<std::string, std::any> GetEnumerator() const;

    static std::shared_ptr<Context> GetContext(const std::string& key);
    template <class T>
    static std::shared_ptr<T> GetContext(const std::string& key) {
        return std::dynamic_pointer_cast<T>(GetContext(key));
    }
    // async::ArgumentException when the key is taken.
    static void AddContext(const std::string& key, std::shared_ptr<Context> context);
    static void RemoveContext(const std::string& key);

    void Dispose() override { Dispose(true); }
    bool IsDisposed() const { return disposed; }

protected:
    virtual void Dispose(bool disposing);

private:
    static std::mutex s_oContextsLock;
    static std::map<std::string, std::shared_ptr<Context>> contexts;

    bool innerContainer = false;
    std::shared_ptr<Context> contextBase;
    std::shared_ptr<ServiceContainer> container;
    mutable std::mutex m_oLock;
    std::map<std::string, std::any> attributes;
    bool disposed = false;
};

}  // namespace game

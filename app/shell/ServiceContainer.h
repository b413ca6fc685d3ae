#pragma once

// Services by name. A type is registered and found under its short name (the type UIManager
// under "UIManager"). Services are shared objects; the container keeps them alive until they
// are unregistered or the container is disposed.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "app/bus/Messenger.h"

namespace game {

// The short name of a type: its demangled name without namespaces.
std::string ShortTypeName(std::type_index type);
template <class T>
std::string ServiceName() {
    return ShortTypeName(typeid(T));
}

class DuplicateRegisterServiceException : public std::invalid_argument {
public:
    explicit DuplicateRegisterServiceException(const std::string& name)
        : std::invalid_argument("Duplicate key " + name) {}
};

class IFactory : public IDisposable {
public:
    // The service as registered: a std::shared_ptr<T> inside the any.
    virtual std::any Create() = 0;
};

class SingleInstanceFactory : public IFactory {
public:
    SingleInstanceFactory(std::any target, IDisposable* disposable)
        : target(std::move(target)), m_pDisposable(disposable) {}
    std::any Create() override { return target; }
    // Disposes the target when it is disposable, then forgets it. Once only.
    void Dispose() override;

private:
    std::any target;
    IDisposable* m_pDisposable;
    bool disposed = false;
};

class GenericFactory : public IFactory {
public:
    explicit GenericFactory(std::function<std::any()> func) : func(std::move(func)) {}
    std::any Create() override { return func ? func() : std::any(); }
    void Dispose() override { func = nullptr; }

private:
    std::function<std::any()> func;
};

class IServiceLocator {
public:
    virtual ~IServiceLocator() = default;
    virtual std::any Resolve(const std::string& name) = 0;
};

class IServiceRegistry {
public:
    virtual ~IServiceRegistry() = default;
    virtual void RegisterFactory(const std::string& name, std::shared_ptr<IFactory> factory) = 0;
    virtual void Unregister(const std::string& name) = 0;
};

class ServiceContainer : public IServiceLocator, public IServiceRegistry, public IDisposable {
public:
    ~ServiceContainer() override;

    // DuplicateRegisterServiceException ("Duplicate key {name}") when the name is taken.
    template <class T>
    void Register(std::shared_ptr<T> target) {
        Register<T>(ServiceName<T>(), std::move(target));
    }
    template <class T>
    void Register(const std::string& name, std::shared_ptr<T> target) {
        IDisposable* disposable = nullptr;
        if constexpr (std::is_base_of_v<IDisposable, T>)
            disposable = target.get();
        RegisterFactory(
            name, std::make_shared<SingleInstanceFactory>(std::any(std::move(target)), disposable));
    }
    void Register(std::type_index type, std::any target) {
        Register(ShortTypeName(type), std::move(target));
    }
    void Register(const std::string& name, std::any target);
    // Each resolve calls the factory.
    template <class T>
    void RegisterFactory(std::function<std::shared_ptr<T>()> factory) {
        RegisterFactory<T>(ServiceName<T>(), std::move(factory));
    }
    template <class T>
    void RegisterFactory(const std::string& name, std::function<std::shared_ptr<T>()> factory) {
        RegisterFactory(name, std::make_shared<GenericFactory>(
                                  [f = std::move(factory)]() -> std::any { return f(); }));
    }
    void RegisterFactory(const std::string& name, std::shared_ptr<IFactory> factory) override;

    template <class T>
    std::shared_ptr<T> Resolve() {
        return Resolve<T>(ServiceName<T>());
    }
    // Null when the name is not registered or holds another type.
    template <class T>
    std::shared_ptr<T> Resolve(const std::string& name) {
        std::any a = Resolve(name);
        if (auto* p = std::any_cast<std::shared_ptr<T>>(&a))
            return *p;
        return nullptr;
    }
    std::any Resolve(const std::string& name) override;
    std::any Resolve(std::type_index type) { return Resolve(ShortTypeName(type)); }

    void Unregister(std::type_index type) { Unregister(ShortTypeName(type)); }
    template <class T>
    void Unregister() {
        Unregister(ServiceName<T>());
    }
    void Unregister(const std::string& name) override;
    bool Contains(const std::string& name) const;

    void Dispose() override;
    bool IsDisposed() const { return disposed; }

private:
    mutable std::mutex m_oLock;
    std::map<std::string, std::shared_ptr<IFactory>> services;
    bool disposed = false;
};

// A group of services registered together.
class IServiceBundle {
public:
    virtual ~IServiceBundle() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

class AbstractServiceBundle : public IServiceBundle {
public:
    explicit AbstractServiceBundle(std::shared_ptr<ServiceContainer> container)
        : container(std::move(container)) {}
    void Start() override { OnStart(*container); }
    void Stop() override { OnStop(*container); }

protected:
    virtual void OnStart(ServiceContainer& container) = 0;
    virtual void OnStop(ServiceContainer& container) = 0;
    std::shared_ptr<ServiceContainer> container;
};

}  // namespace game

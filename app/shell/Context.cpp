/*
 * Looks up services and attributes in this context first and then up the chain of parents, so a
 * child's entry hides the parent's. Attributes are guarded by a lock in each context, while the
 * static table of keyed contexts has its own lock.
 */
#include "app/shell/Context.h"

#include "framework/async/Exceptions.h"

namespace game {

std::mutex Context::s_oContextsLock;
std::map<std::string, std::shared_ptr<Context>> Context::contexts;

Context::Context(std::shared_ptr<ServiceContainer> container_,
                 std::shared_ptr<Context> contextBase_)
    : contextBase(std::move(contextBase_)), container(std::move(container_)) {
    // Remembers that the container was made here, because Dispose closes only such a container;
    // one passed in stays with its giver.
    if (!container) {
        container = std::make_shared<ServiceContainer>();
        innerContainer = true;
    }
}

Context::~Context() {
    // With false the container is not disposed, only this context's share of it is released. After
    // an earlier Dispose() this does nothing.
    Dispose(false);
}

std::any Context::GetService(const std::string& name) {
    std::any a = container->Resolve(name);
    if (a.has_value())
        return a;
    if (contextBase)
        return contextBase->GetService(name);
    return {};
}

bool Context::Contains(const std::string& name, bool cascade) const {
    {
        // The inner scope frees the lock before the parent is asked, so a lookup never holds the
        // locks of two contexts at once.
        std::lock_guard lock(m_oLock);
        if (attributes.count(name))
            return true;
    }
    return cascade && contextBase && contextBase->Contains(name, true);
}

std::any Context::Get(const std::string& name, bool cascade) const {
    {
        std::lock_guard lock(m_oLock);
        auto it = attributes.find(name);
        if (it != attributes.end())
            return it->second;
    }
    if (cascade && contextBase)
        return contextBase->Get(name, true);
    return {};
}

void Context::Set(const std::string& name, std::any value) {
    std::lock_guard lock(m_oLock);
    attributes[name] = std::move(value);
}

void Context::Remove(const std::string& name) {
    std::lock_guard lock(m_oLock);
    attributes.erase(name);
}

std::map<std::string, std::any> Context::GetEnumerator() const {
    std::lock_guard lock(m_oLock);
    // The copy is made under the lock, so a caller can walk it while others change the attributes.
    return attributes;
}

std::shared_ptr<Context> Context::GetContext(const std::string& key) {
    std::lock_guard lock(s_oContextsLock);
    auto it = contexts.find(key);
    return it == contexts.end() ? nullptr : it->second;
}

void Context::AddContext(const std::string& key, std::shared_ptr<Context> context) {
    std::lock_guard lock(s_oContextsLock);
    // The check and the insertion share one lock, so two threads adding the same key cannot both
    // succeed.
    if (contexts.count(key))
        throw async::ArgumentException("An item with the same key has already been added. Key: " +
                                       key);
    contexts.emplace(key, std::move(context));
}

void Context::RemoveContext(const std::string& key) {
    std::lock_guard lock(s_oContextsLock);
    contexts.erase(key);
}

void Context::Dispose(bool disposing) {
    if (disposed)
        return;
    // Set before the container is closed, so a call that comes back here during the closing
    // returns at once.
    disposed = true;
    if (disposing && innerContainer && container)
        container->Dispose();
}

}  // namespace game

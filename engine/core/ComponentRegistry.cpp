/*
 * Keeps a mutex-guarded map from type name to a factory that makes an empty component. Entries
 * come from explicit Add calls or from Note, which learns a type from a live component, and Create
 * looks a factory up by name.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // Never deleted, so it stays usable while other statics are being destroyed.
    static ComponentRegistry* r = new ComponentRegistry();
    return *r;
}

void ComponentRegistry::Add(std::string_view name,
                            std::function<std::unique_ptr<Component>()> factory) {
    std::lock_guard lock(m_oMutex);
    m_oFactories.insert_or_assign(std::string(name), std::move(factory));
}

void ComponentRegistry::Note(const Component* c) {
    std::string_view name = c->GetTypeName();
    {
        // The lock ends with this block because Add takes the same non-recursive mutex.
        std::lock_guard lock(m_oMutex);
        if (m_oFactories.count(name))
            return;
    }
    // A detached sample stands for the type; NewEmpty makes fresh ones of its dynamic type.
    auto sample = std::shared_ptr<Component>(c->NewEmpty());
    Add(name, [sample] { return sample->NewEmpty(); });
}

bool ComponentRegistry::Has(std::string_view name) const {
    std::lock_guard lock(m_oMutex);
    return m_oFactories.count(name) > 0;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    std::function<std::unique_ptr<Component>()> f;
    {
        std::lock_guard lock(m_oMutex);
        auto it = m_oFactories.find(name);
        if (it == m_oFactories.end())
            return nullptr;
        // Copied so the factory runs unlocked; a component constructor may then use the registry
        // itself.
        f = it->second;
    }
    return f();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::lock_guard lock(m_oMutex);
    std::vector<std::string> out;
    for (auto& [k, v] : m_oFactories) out.push_back(k);
    return out;
}

}  // namespace engine

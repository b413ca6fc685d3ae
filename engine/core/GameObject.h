#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;
class RectTransform;

// A node of the scene tree. It owns its components and its children; the scene (or a template
// asset) owns the roots.
class GameObject : public Object {
public:
    ~GameObject() override;

    // A new node in the active scene, or under `parent`. Interface nodes get a RectTransform.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* CreateUI(std::string name, Transform* parent = nullptr);
    // A detached node belonging to no scene (template roots); it receives no lifecycle calls.
    static std::unique_ptr<GameObject> CreateDetached(std::string name, bool ui = false);

    // The first active node of that name in the loaded scenes; a path "A/B" names a root and
    // a node below it.
    static GameObject* Find(std::string_view nameOrPath);

    Transform* transform() const { return m_pTransform; }
    RectTransform* rectTransform() const;
    Scene* scene() const { return m_pScene; }
    GameObject* parentObject() const { return m_pParent; }

    bool activeSelf() const { return m_bActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return m_iLayer; }
    void SetLayer(int layer) { m_iLayer = layer; }
    void SetLayerRecursively(int layer);

    // Not found by Find nor listed; for engine-made helpers.
    bool hidden() const { return m_bHidden; }
    void SetHidden(bool h) { m_bHidden = h; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        return Attach(std::move(c)) ? raw : nullptr;
    }
    Component* AddComponentByName(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_lComponents)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_lComponents)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    // Depth first, this node first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk([&](const GameObject* go) {
            if (!includeInactive && !go->activeInHierarchy() && go->scene())
                return false;
            if (auto* t = go->GetComponent<T>()) {
                found = t;
                return true;
            }
            return false;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk([&](const GameObject* go) {
            if (!includeInactive && !go->activeInHierarchy() && go->scene())
                return false;
            for (auto* t : go->GetComponents<T>()) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->m_pParent)
            if (auto* t = go->GetComponent<T>())
                return t;
        return nullptr;
    }
    Component* GetComponentByName(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_lComponents; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_lChildren; }

    // Visits this node and its descendants depth first until `fn` returns true.
    template <class F>
    bool Walk(F&& fn) const {
        if (fn(this))
            return true;
        for (size_t i = 0; i < m_lChildren.size(); ++i)
            if (m_lChildren[i]->Walk(fn))
                return true;
        return false;
    }

    bool IsDestroying() const { return m_bDestroying; }

private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class TemplateBuilder;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject* go);
    GameObject(std::string name, bool ui);
    static GameObject* Insert(std::unique_ptr<GameObject> go, Transform* parent);

    bool Attach(std::unique_ptr<Component> c);  // false: refused (a second transform)
    // Moves ownership of `child` to this node at the given sibling index (or last).
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    std::unique_ptr<GameObject> ReleaseChild(GameObject* child);
    void SetSceneRecursive(Scene* s);

    Transform* m_pTransform = nullptr;
    GameObject* m_pParent = nullptr;
    Scene* m_pScene = nullptr;
    bool m_bActiveSelf = true;
    bool m_bHidden = false;
    bool m_bDestroying = false;
    int m_iLayer = 0;
    std::vector<std::unique_ptr<Component>> m_lComponents;  // [0] is the transform
    std::vector<std::unique_ptr<GameObject>> m_lChildren;
};

template <class T>
T* Component::GetComponent() const {
    return m_pGameObject ? m_pGameObject->GetComponent<T>() : nullptr;
}

// Destroys at the end of the frame (OnDisable, OnDestroy, then freed).
void Destroy(GameObject* go);
void Destroy(Component* c);
// Destroys now.
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
void DontDestroyOnLoad(GameObject* go);

// A loaded scene: the owner of its root nodes. The runtime keeps the active scene plus one
// scene whose nodes survive scene changes.
class Scene {
public:
    explicit Scene(std::string name, bool persistent = false);
    ~Scene();

    const std::string& name() const { return m_sName; }
    bool persistent() const { return m_bPersistent; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t rootCount() const { return m_lRoots.size(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend class TemplateBuilder;
    friend class Lifecycle;
    friend void DontDestroyOnLoad(GameObject* go);
    std::string m_sName;
    bool m_bPersistent;
    std::vector<std::unique_ptr<GameObject>> m_lRoots;
};

// Moves a root node (or the root of the given node) into the scene that survives scene changes.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine

/*
 * Holds a scene's root nodes and moves trees into the persistent scene. DontDestroyOnLoad climbs
 * from the given node to its root, so asking for a child moves its whole tree; a null node, or a
 * tree already in the persistent scene, is left alone.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name, bool persistent)
    : m_sName(std::move(name)), m_bPersistent(persistent) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_lRoots.size());
    for (auto& r : m_lRoots) out.push_back(r.get());
    return out;
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go)
        return;
    GameObject* root = go->transform()->root()->gameObject();
    Runtime& rt = Runtime::Get();
    Scene* from = root->scene();
    Scene& to = rt.PersistentScene();
    if (!from || from == &to)
        return;
    auto& roots = from->m_lRoots;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() == root) {
            // Taken out before the erase, which would otherwise delete the node along with its
            // slot.
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots.erase(it);
            owned->SetSceneRecursive(&to);
            to.m_lRoots.push_back(std::move(owned));
            return;
        }
    }
}

}  // namespace engine

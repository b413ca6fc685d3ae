/*
 * Builds and tears down the node tree and drives the lifecycle hooks of its components. Nodes own
 * their components and children, while insertion, attaching, activation, enabling and destruction
 * hand over to Lifecycle, which picks the hooks to run from the scene, the active flags and each
 * component's own flags. Hooks run synchronously and may destroy, move or deactivate what is being
 * walked, so the walks use snapshots of Ref and resolve handles again afterwards. For one
 * component, Awake comes first and once, OnEnable and OnDisable alternate, and OnDestroy runs only
 * if it was awake.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Check.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/Lifecycle.h"
#include "engine/log/Log.h"

namespace engine {

// ---- Component --------------------------------------------------------------------------

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const {
    return m_pGameObject ? m_pGameObject->transform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (m_bEnabled == enabled)
        return;
    m_bEnabled = enabled;
    // The flag is stored first because AwakeAndEnable reads it. On a node that is not live, only
    // the flag changes, and a later activation picks it up.
    Lifecycle::EnableChanged(this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return m_bEnabled && m_pGameObject && m_pGameObject->scene() &&
           m_pGameObject->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    // Passing this as owner is what lets Disable and destruction stop the routine through
    // StopRoutinesOf.
    return Runtime::Get().StartRoutine(std::move(routine), this);
}
void Component::StopRoutine(RoutineId id) {
    Runtime::Get().StopRoutine(id);
}
void Component::StopAllRoutines() {
    Runtime::Get().StopRoutinesOf(this);
}

void Component::OnMessage(std::string method, std::function<void(const std::string&)> handler) {
    m_oMessages[std::move(method)] = std::move(handler);
}

bool Component::HandleMessage(const std::string& method, const std::string& text) {
    auto it = m_oMessages.find(method);
    if (it == m_oMessages.end())
        return false;
    auto fn = it->second;  // the handler may replace itself
    fn(text);
    return true;
}

// ---- GameObject -------------------------------------------------------------------------

GameObject::GameObject(std::string name, bool ui) {
    m_sName = std::move(name);
    std::unique_ptr<Transform> t;
    if (ui)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    // The transform is wired up by hand because Attach refuses transforms. It must be pushed
    // first, as index 0 is its fixed place and the destructor frees from the back.
    t->m_pGameObject = this;
    m_pTransform = t.get();
    m_lComponents.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order, the transform last.
    m_lChildren.clear();
    while (!m_lComponents.empty()) m_lComponents.pop_back();
}

// Links the node into the tree before any hook runs, so hooks already see its parent and scene.
// Under a detached or inactive parent nothing is activated; if the node is live, activation
// finishes before this returns.
GameObject* GameObject::Insert(std::unique_ptr<GameObject> go, Transform* parent) {
    GameObject* raw = go.get();
    if (parent) {
        parent->gameObject()->AdoptChild(std::move(go));
    } else {
        Scene& s = Runtime::Get().ActiveScene();
        go->SetSceneRecursive(&s);
        s.m_lRoots.push_back(std::move(go));
    }
    if (auto* rt = dynamic_cast<RectTransform*>(raw->transform()))
        rt->UpdateLayout();
    if (raw->scene() && raw->activeInHierarchy())
        Lifecycle::Activate(raw);
    return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Insert(std::unique_ptr<GameObject>(new GameObject(std::move(name), false)), parent);
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    return Insert(std::unique_ptr<GameObject>(new GameObject(std::move(name), true)), parent);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name, bool ui) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), ui));
}

RectTransform* GameObject::rectTransform() const {
    return dynamic_cast<RectTransform*>(m_pTransform);
}

// Checks this node and each ancestor, so one inactive ancestor is enough to return false. The
// scene plays no part: a detached node can be active here and still not be live.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->m_pParent)
        if (!go->m_bActiveSelf)
            return false;
    return true;
}

// Deactivation runs before the flag is cleared, so OnDisable still sees the node as active;
// activation runs after it is set, because Activate checks activeInHierarchy. Under an inactive
// parent only the flag changes, and activating the parent later reaches this node if its flag is
// then true.
void GameObject::SetActive(bool active) {
    if (m_bActiveSelf == active)
        return;
    bool parentActive = !m_pParent || m_pParent->activeInHierarchy();
    bool live = m_pScene && parentActive && !m_bDestroying;
    if (!active && live)
        Lifecycle::Deactivate(this);
    m_bActiveSelf = active;
    if (active && live)
        Lifecycle::Activate(this);
}

void GameObject::SetLayerRecursively(int layer) {
    m_iLayer = layer;
    for (auto& c : m_lChildren) c->SetLayerRecursively(layer);
}

bool GameObject::Attach(std::unique_ptr<Component> c) {
    TC_CHECK_RETURN(!dynamic_cast<Transform*>(c.get()), false, "a node has exactly one transform");
    // Owner and list entry must be in place before Attached, which may run Awake at once, and
    // Awake may look up sibling components.
    c->m_pGameObject = this;
    Component* raw = c.get();
    m_lComponents.push_back(std::move(c));
    ComponentRegistry::Instance().Note(raw);
    Lifecycle::Attached(raw);
    return true;
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    auto c = ComponentRegistry::Instance().Create(typeName);
    if (!c)
        return nullptr;
    Component* raw = c.get();
    return Attach(std::move(c)) ? raw : nullptr;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : m_lComponents)
        if (c->GetTypeName() == typeName)
            return c.get();
    return nullptr;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    child->m_pParent = this;
    child->SetSceneRecursive(m_pScene);
    // Anything out of range appends: with 3 children, both -1 and 7 become 3.
    if (index < 0 || index > static_cast<int>(m_lChildren.size()))
        index = static_cast<int>(m_lChildren.size());
    child->transform()->MarkDirty();
    m_lChildren.insert(m_lChildren.begin() + index, std::move(child));
}

// Hands ownership to the caller, so dropping the result frees the node. The scene pointer is left
// as it was; AdoptChild sets it anew.
std::unique_ptr<GameObject> GameObject::ReleaseChild(GameObject* child) {
    auto it = std::find_if(m_lChildren.begin(), m_lChildren.end(),
                           [&](auto& p) { return p.get() == child; });
    if (it == m_lChildren.end())
        return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    m_lChildren.erase(it);
    out->m_pParent = nullptr;
    return out;
}

void GameObject::SetSceneRecursive(Scene* s) {
    m_pScene = s;
    for (auto& c : m_lChildren) c->SetSceneRecursive(s);
}

GameObject* GameObject::Find(std::string_view path) {
    Runtime* rt = Runtime::Current();
    if (!rt)
        return nullptr;
    // For "A/B/C" the root must be named "A" and its transform is asked for "B/C". If that finds
    // nothing active, the search goes on, so a second root "A" can still match.
    size_t slash = path.find('/');
    for (Scene* s : rt->LoadedScenes()) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->hidden())
                continue;
            if (slash != std::string_view::npos) {
                if (root->GetName() != path.substr(0, slash))
                    continue;
                Transform* t = root->transform()->Find(path.substr(slash + 1));
                if (t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
                continue;
            }
            GameObject* found = nullptr;
            root->Walk([&](const GameObject* go) {
                if (go->GetName() == path && go->activeInHierarchy() && !go->hidden()) {
                    found = const_cast<GameObject*>(go);
                    return true;
                }
                return false;
            });
            if (found)
                return found;
        }
    }
    return nullptr;
}

// ---- Destroy ----------------------------------------------------------------------------

void Destroy(GameObject* go) {
    if (go)
        Runtime::Get().DestroyLater(go);
}
void Destroy(Component* c) {
    if (c)
        Runtime::Get().DestroyLater(c);
}
void DestroyImmediate(GameObject* go) {
    if (go)
        Lifecycle::DestroyNow(go);
}
void DestroyImmediate(Component* c) {
    if (c)
        Lifecycle::DestroyNow(c);
}

// ---- Lifecycle --------------------------------------------------------------------------

void Lifecycle::AwakeAndEnable(Component* c) {
    Handle h = c->GetHandle();
    if (!c->m_bAwake) {
        // Set before the call, so Awake cannot run twice. If Awake calls SetEnabled(false), the
        // test below skips OnEnable; if it leads to OnEnable in a nested call, m_bEnabledCalled
        // stops a second one here.
        c->m_bAwake = true;
        c->Awake();
        if (Object::Resolve(h) != c)
            return;  // destroyed itself
    }
    GameObject* go = c->gameObject();
    if (c->m_bEnabled && !c->m_bEnabledCalled && go->activeInHierarchy() && !c->m_bDestroying) {
        // Set before OnEnable so that disabling the component from inside that hook finds the flag
        // and runs the matching OnDisable.
        c->m_bEnabledCalled = true;
        Runtime& rt = Runtime::Get();
        rt.RegisterLoops(c);
        if (!c->m_bStarted)
            rt.QueueStart(c);
        c->OnEnable();
    }
}

void Lifecycle::Disable(Component* c) {
    if (!c->m_bEnabledCalled)
        return;
    // Cleared first, so an OnDisable that disables or destroys its own component does not enter
    // the hook again. The hook comes last because the component may be gone after it.
    c->m_bEnabledCalled = false;
    Runtime& rt = Runtime::Get();
    rt.UnregisterLoops(c);
    rt.StopRoutinesOf(c);
    c->OnDisable();
}

void Lifecycle::Activate(GameObject* go) {
    // A hook may destroy `go`: resolve the handle before touching it again.
    Handle h = go->GetHandle();
    // Hooks may add or remove components, which would invalidate iterators into the live list. One
    // added meanwhile is missing from this snapshot but is woken through Attached.
    std::vector<Ref<Component>> comps;
    comps.reserve(go->m_lComponents.size());
    for (auto& c : go->m_lComponents) comps.emplace_back(c.get());
    for (auto& r : comps) {
        // Checked before each component: once a hook has destroyed or deactivated the node, the
        // remaining ones must not be woken.
        if (Object::Resolve(h) != go || !go->activeInHierarchy())
            return;
        if (Component* c = r.Get())
            AwakeAndEnable(c);
    }
    std::vector<Ref<GameObject>> kids;
    for (auto& k : go->m_lChildren) kids.emplace_back(k.get());
    for (auto& r : kids) {
        if (Object::Resolve(h) != go || !go->activeInHierarchy())
            return;
        GameObject* k = r.Get();
        // A hook may have moved the child elsewhere, and an inactive child keeps its whole subtree
        // asleep.
        if (k && k->m_pParent == go && k->m_bActiveSelf)
            Activate(k);
    }
}

void Lifecycle::Deactivate(GameObject* go) {
    std::vector<Ref<Component>> comps;
    for (auto& c : go->m_lComponents) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.Get())
            Disable(c);
    std::vector<Ref<GameObject>> kids;
    for (auto& k : go->m_lChildren) kids.emplace_back(k.get());
    for (auto& r : kids) {
        GameObject* k = r.Get();
        // Children with a cleared flag are passed over, since their subtree is not active in the
        // first place.
        if (k && k->m_pParent == go && k->m_bActiveSelf)
            Deactivate(k);
    }
}

void Lifecycle::Attached(Component* c) {
    GameObject* go = c->gameObject();
    // On a detached or inactive node the component just waits; Activate gives it Awake later.
    if (go->m_pScene && go->activeInHierarchy() && !go->m_bDestroying)
        AwakeAndEnable(c);
}

void Lifecycle::EnableChanged(Component* c, bool enabled) {
    GameObject* go = c->gameObject();
    // A component that is not yet awake needs no hook now, as AwakeAndEnable will read the stored
    // flag.
    if (!go || !go->m_pScene || !go->activeInHierarchy() || !c->m_bAwake)
        return;
    if (enabled)
        AwakeAndEnable(c);
    else
        Disable(c);
}

// Runs parents before children, unlike the destructor, which frees children first. Components that
// never woke get no OnDestroy, and marking each one first makes a DestroyImmediate on it from its
// own hook return at once.
void Lifecycle::CallOnDestroy(GameObject* go) {
    std::vector<Ref<Component>> comps;
    for (auto& c : go->m_lComponents) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (c && c->m_bAwake && !c->m_bDestroying) {
            c->m_bDestroying = true;
            c->OnDestroy();
        }
    }
    std::vector<Ref<GameObject>> kids;
    for (auto& k : go->m_lChildren) kids.emplace_back(k.get());
    for (auto& r : kids)
        if (GameObject* k = r.Get())
            CallOnDestroy(k);
}

// Runs in strict order: disable, mark, OnDestroy, stop routines, free. Memory goes last so that
// hooks can still reach the node and its relatives.
void Lifecycle::DestroyNow(GameObject* go) {
    if (go->m_bDestroying)
        return;
    Handle h = go->GetHandle();
    if (go->m_pScene && go->activeInHierarchy())
        Deactivate(go);
    // OnDisable may have destroyed this node already, or started doing so.
    if (Object::Resolve(h) != go || go->m_bDestroying)
        return;
    // Marks the whole subtree before any OnDestroy, so nested destroy calls on these nodes return
    // early and components attached meanwhile are not woken.
    go->Walk([](const GameObject* n) {
        const_cast<GameObject*>(n)->m_bDestroying = true;
        return false;
    });
    if (go->m_pScene)
        CallOnDestroy(go);
    if (Object::Resolve(h) != go)
        return;
    if (Runtime* rt = Runtime::Current()) {
        // Disable has stopped the routines of enabled components; this pass catches those started
        // since, or owned by components that were not enabled.
        go->Walk([rt](const GameObject* n) {
            for (auto& c : n->m_lComponents) rt->StopRoutinesOf(c.get());
            return false;
        });
    }
    std::unique_ptr<GameObject> owned;
    if (go->m_pParent) {
        owned = go->m_pParent->ReleaseChild(go);
    } else if (go->m_pScene) {
        auto& roots = go->m_pScene->m_lRoots;
        auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == go; });
        if (it != roots.end()) {
            // Moved out before the erase, so the node's destructor runs only after the root list
            // is consistent again.
            owned = std::move(*it);
            roots.erase(it);
        }
    }
    // Detached template roots are owned by their asset; destroying one only runs the hooks.
    owned.reset();
}

void Lifecycle::DestroyNow(Component* c) {
    if (c->m_bDestroying)
        return;
    TC_CHECK(!dynamic_cast<Transform*>(c),
             "a transform cannot be destroyed on its own; destroy its node instead");
    GameObject* go = c->gameObject();
    Handle h = c->GetHandle();
    Disable(c);
    if (Object::Resolve(h) != c)
        return;
    // Marked after Disable and before OnDestroy, so destroying the component again from that hook
    // does nothing.
    c->m_bDestroying = true;
    if (c->m_bAwake && go->m_pScene)
        c->OnDestroy();
    if (Object::Resolve(h) != c)
        return;
    if (Runtime* rt = Runtime::Current())
        rt->StopRoutinesOf(c);
    auto& list = go->m_lComponents;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Keeps the component alive until the list no longer holds it; it is freed at the end of
        // this block.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

}  // namespace engine

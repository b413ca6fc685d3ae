#pragma once

// Engine-internal: the activation and destruction rules, in one place.

#ifndef TC_ENGINE_INTERNAL
#error "engine-internal header: code outside engine/ includes the module's public headers"
#endif

namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    // `go` has just become active in its hierarchy.
    static void Activate(GameObject* go);
    // `go` is about to stop being active in its hierarchy.
    static void Deactivate(GameObject* go);
    // A component was attached to a live node.
    static void Attached(Component* c);
    static void EnableChanged(Component* c, bool enabled);
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);

private:
    static void AwakeAndEnable(Component* c);
    static void Disable(Component* c);
    static void CallOnDestroy(GameObject* go);
};

}  // namespace engine

/*
 * Resolves a ray hit to the body, transform or object of its collider, giving null when the
 * collider reference is empty, and registers the physics component types with the component
 * registry.
 */
#include "engine/physics/Physics.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
    // Looked up again on each call, so a hit kept for later still has to be checked for null.
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}

void RegisterPhysicsComponents() {
    auto& reg = ComponentRegistry::Instance();
    reg.Add<Rigidbody>();
    reg.Add<BoxCollider>();
    reg.Add<SphereCollider>();
    reg.Add<CapsuleCollider>();
    reg.Add<MeshCollider>();
}

}  // namespace engine

/*
 * Ties collider components to the physics world. Enabling registers a collider, disabling or
 * destroying it removes it, and a change to its shape goes through ShapeChanged, which notifies
 * the world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (m_pWorld)
        m_pWorld->RemoveCollider(this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable() {
    if (m_pWorld)
        m_pWorld->RemoveCollider(this);
}

// Does nothing while no record uses the collider, so setters and Reflect may run before it is
// enabled.
void Collider::ShapeChanged() {
    if (m_pRecord && m_pWorld)
        m_pWorld->ColliderChanged(this);
}

void Collider::SetCenter(Vec3 c) {
    m_vCenter = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool t) {
    m_bIsTrigger = t;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!m_pRecord)
        return nullptr;
    // Climbs from the collider's own object towards the root, so the nearest body wins; bodies
    // that are not in the world are passed over.
    for (GameObject* go = gameObject(); go; go = go->parentObject())
        for (auto* rb : go->GetComponents<Rigidbody>())
            if (rb->InWorld())
                return rb;
    return nullptr;
}

void Collider::Reflect(FieldVisitor& v) {
    v.Visit("m_vCenter", m_vCenter);
    v.Visit("m_bIsTrigger", m_bIsTrigger);
    // Derived classes visit their own fields before calling this base version, so the world is
    // notified once, after all values are in place.
    ShapeChanged();
}

void BoxCollider::Reflect(FieldVisitor& v) {
    v.Visit("m_vSize", m_vSize);
    Collider::Reflect(v);
}

void SphereCollider::Reflect(FieldVisitor& v) {
    v.Visit("m_fRadius", m_fRadius);
    Collider::Reflect(v);
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
    v.Visit("m_fRadius", m_fRadius);
    v.Visit("m_fHeight", m_fHeight);
    v.Visit("m_iDirection", m_iDirection);
    Collider::Reflect(v);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    m_lVertices = std::move(vertices);
    m_lTriangles = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::Reflect(FieldVisitor& v) {
    v.Visit("m_bConvex", m_bConvex);
    v.Visit("m_lVertices", m_lVertices);
    v.Visit("m_lTriangles", m_lTriangles);
    Collider::Reflect(v);
}

}  // namespace engine

/*
 * Carries a body's settings, motion and pose between the component and the physics world. Setters
 * store their value here first and then let Apply tell the world that holds the record, while
 * velocity, force and sleep calls keep nothing in the component and go straight to the record. A
 * body outside the world therefore remembers its settings but drops velocities and forces.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // Of is used rather than Get, because Get would create a world just to remove a body from it.
    if (PhysicsWorld* w = PhysicsWorld::Of(m_pRecord))
        w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(m_pRecord))
        w->RemoveBody(this);
}

void Rigidbody::Apply() {
    if (PhysicsWorld* w = PhysicsWorld::Of(m_pRecord))
        w->BodySettingsChanged(this);
}

void Rigidbody::SetMass(float mass) {
    m_fMass = mass;
    Apply();
}
void Rigidbody::SetDrag(float drag) {
    m_fDrag = drag;
    Apply();
}
void Rigidbody::SetAngularDrag(float drag) {
    m_fAngularDrag = drag;
    Apply();
}
void Rigidbody::SetUseGravity(bool use) {
    m_bUseGravity = use;
    Apply();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    m_bIsKinematic = kinematic;
    Apply();
}
void Rigidbody::SetConstraints(int flags) {
    m_iConstraints = flags;
    Apply();
}

Vec3 Rigidbody::velocity() const {
    return PhysicsWorld::Velocity(m_pRecord, false);
}
void Rigidbody::SetVelocity(Vec3 v) {
    PhysicsWorld::SetVelocity(m_pRecord, v, false);
}
Vec3 Rigidbody::angularVelocity() const {
    return PhysicsWorld::Velocity(m_pRecord, true);
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
    PhysicsWorld::SetVelocity(m_pRecord, w, true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    PhysicsWorld::ApplyForce(m_pRecord, force, mode, false);
}
void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    PhysicsWorld::ApplyForce(m_pRecord, torque, mode, true);
}

bool Rigidbody::IsSleeping() const {
    return PhysicsWorld::IsSleeping(m_pRecord);
}
void Rigidbody::Sleep() {
    PhysicsWorld::SetSleeping(m_pRecord, true);
}
void Rigidbody::WakeUp() {
    PhysicsWorld::SetSleeping(m_pRecord, false);
}

// Reads the record's pose when it has one and otherwise falls back to the transform, so callers
// get a usable position even while the body is disabled.
Vec3 Rigidbody::position() const {
    Vec3 p;
    Quat q;
    if (PhysicsWorld::Pose(m_pRecord, p, q))
        return p;
    return transform()->position();
}

Quat Rigidbody::rotation() const {
    Vec3 p;
    Quat q;
    if (PhysicsWorld::Pose(m_pRecord, p, q))
        return q;
    return transform()->rotation();
}

void Rigidbody::MovePosition(Vec3 p) {
    // The transform must be written first: SyncNow moves the body to the transform's pose, so the
    // other order would send it to the old place.
    transform()->SetPosition(p);
    if (PhysicsWorld* w = PhysicsWorld::Of(m_pRecord))
        w->SyncNow(m_pRecord);
}

void Rigidbody::MoveRotation(Quat q) {
    transform()->SetRotation(q);
    if (PhysicsWorld* w = PhysicsWorld::Of(m_pRecord))
        w->SyncNow(m_pRecord);
}

void Rigidbody::Reflect(FieldVisitor& v) {
    v.Visit("m_fMass", m_fMass);
    v.Visit("m_fDrag", m_fDrag);
    v.Visit("m_fAngularDrag", m_fAngularDrag);
    v.Visit("m_bUseGravity", m_bUseGravity);
    v.Visit("m_bIsKinematic", m_bIsKinematic);
    v.Visit("m_iConstraints", m_iConstraints);
    // A visitor can write the fields directly and so bypass the setters; one Apply at the end
    // passes the whole set on.
    Apply();
}

}  // namespace engine

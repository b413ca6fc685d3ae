#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace physics_detail {
struct Record;
}

// Bit flags for Rigidbody::SetConstraints.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8;
constexpr int FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64;
constexpr int FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126;
}  // namespace RigidbodyConstraints

// A simulated body. Its shape is made of the colliders on its node and on descendants that have
// no rigid body of their own; colliders without any rigid body above them are static. The body
// enters the world when the component is enabled and leaves it at once when it is disabled or
// destroyed. The node's transform follows the body after each step, and a transform moved by
// code (a tween, a template placing it) moves the body before the next step or query.
class Rigidbody : public Component {
    TC_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    float mass() const { return m_fMass; }
    void SetMass(float mass);
    // Linear damping per second, as a fraction of the velocity lost per unit of time.
    float drag() const { return m_fDrag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_fAngularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return m_bUseGravity; }
    void SetUseGravity(bool use);
    // Moved only by its transform; pushes dynamic bodies but is not pushed.
    bool isKinematic() const { return m_bIsKinematic; }
    void SetIsKinematic(bool kinematic);
    int constraints() const { return m_iConstraints; }
    void SetConstraints(int flags);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 w);

    // Wakes the body. Force and Acceleration act over the next step; Impulse and
    // VelocityChange change the velocity now.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The body's pose in the world (its transform's, once synchronised).
    Vec3 position() const;
    Quat rotation() const;
    // Teleports the body and its transform.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    // In the physics world right now.
    bool InWorld() const { return m_pRecord != nullptr; }

    void Reflect(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Apply();

    float m_fMass = 1;
    float m_fDrag = 0;
    float m_fAngularDrag = 0.05f;
    bool m_bUseGravity = true;
    bool m_bIsKinematic = false;
    int m_iConstraints = 0;
    physics_detail::Record* m_pRecord = nullptr;
};

}  // namespace engine

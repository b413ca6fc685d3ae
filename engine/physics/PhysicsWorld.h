#pragma once

// Engine-internal: the Bullet world behind the physics components. Bullet itself stays inside
// PhysicsWorld.cpp; components talk to the world through these calls.

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct Record;
}

class PhysicsWorld {
public:
    // The running runtime's world; Find gives null when there is none yet, Get makes it.
    static PhysicsWorld* Find();
    static PhysicsWorld& Get();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: structural changes, transforms moved by code, simulation, write-back.
    void Step(float seconds);
    // Structural changes and moved transforms, without simulating.
    void Flush();

    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderChanged(Collider* c);

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers,
                 RaycastHit& hit);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                       bool hitTriggers);

    void SetGravity(Vec3 g);
    void RefreshFilters();
    int BodyCount() const;
    int StaticCount() const;

    // Body operations on a record (no-ops on null).
    static Vec3 Velocity(const physics_detail::Record* r, bool angular);
    static void SetVelocity(physics_detail::Record* r, Vec3 v, bool angular);
    static void ApplyForce(physics_detail::Record* r, Vec3 f, ForceMode mode, bool torque);
    static bool IsSleeping(const physics_detail::Record* r);
    static void SetSleeping(physics_detail::Record* r, bool sleeping);
    static bool Pose(const physics_detail::Record* r, Vec3& position, Quat& rotation);
    // The world a record lives in.
    static PhysicsWorld* Of(const physics_detail::Record* r);
    // Moves the body to its transform's pose now.
    void SyncNow(physics_detail::Record* r);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // like Force but independent of mass
    Impulse,         // an instant change of momentum
    VelocityChange,  // an instant change of velocity, independent of mass
};

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

// Queries and settings of the physics world of the running runtime. The world itself is made
// on demand when the first collider or rigid body becomes active and is stepped at every fixed
// step of the frame loop.
class Physics {
public:
    // Every layer except "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest collider hit by the ray within maxDistance whose layer is in layerMask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
        return Raycast(ray, hit, maxDistance, layerMask);
    }
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              bool hitTriggers = true);

    static Vec3 gravity();
    static void SetGravity(Vec3 g);

    // The layer collision matrix (process-wide, like a project setting): all pairs collide
    // until told otherwise.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static uint32_t CollisionMaskOf(int layer);

    // Pushes transforms changed by code into the world now (queries do this by themselves).
    static void SyncTransforms();
    // Steps the world by `seconds` at once, outside the frame loop (tools and benchmarks).
    static void Simulate(float seconds);

    // Bodies and static colliders currently in the world (0 when there is no world).
    static int RigidbodyCount();
    static int StaticColliderCount();
};

}  // namespace engine

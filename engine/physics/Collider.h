#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Record;
}

// A shape of the physics world. On a node with a rigid body above it (or on it) the collider is
// part of that body; otherwise it is static (walls, floors) and follows its transform when code
// moves it. Sizes are in the node's local units, scaled by the node's world scale.
class Collider : public Component {
    TC_ABSTRACT_COMPONENT(Collider)
public:
    ~Collider() override;

    Vec3 center() const { return m_vCenter; }
    void SetCenter(Vec3 c);
    // Triggers are seen by ray casts (unless asked not to) but do not push bodies.
    bool isTrigger() const { return m_bIsTrigger; }
    void SetIsTrigger(bool t);

    // The body this collider belongs to, or null when it is static or not in the world.
    Rigidbody* attachedRigidbody() const;

    void Reflect(FieldVisitor& v) override;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Call after a change of the shape's parameters.
    void ShapeChanged();

    Vec3 m_vCenter{0, 0, 0};
    bool m_bIsTrigger = false;

private:
    friend class PhysicsWorld;
    physics_detail::Record* m_pRecord = nullptr;  // the body or static record using it
    PhysicsWorld* m_pWorld = nullptr;             // set while registered (record or pending)
    bool m_bPending = false;
};

class BoxCollider : public Collider {
    TC_COMPONENT(BoxCollider)
public:
    Vec3 size() const { return m_vSize; }
    void SetSize(Vec3 s) {
        m_vSize = s;
        ShapeChanged();
    }
    void Reflect(FieldVisitor& v) override;

private:
    Vec3 m_vSize{1, 1, 1};
};

class SphereCollider : public Collider {
    TC_COMPONENT(SphereCollider)
public:
    float radius() const { return m_fRadius; }
    void SetRadius(float r) {
        m_fRadius = r;
        ShapeChanged();
    }
    void Reflect(FieldVisitor& v) override;

private:
    float m_fRadius = 0.5f;
};

// A capsule along one local axis (0 x, 1 y, 2 z); height is end to end, caps included.
class CapsuleCollider : public Collider {
    TC_COMPONENT(CapsuleCollider)
public:
    float radius() const { return m_fRadius; }
    void SetRadius(float r) {
        m_fRadius = r;
        ShapeChanged();
    }
    float height() const { return m_fHeight; }
    void SetHeight(float h) {
        m_fHeight = h;
        ShapeChanged();
    }
    int direction() const { return m_iDirection; }
    void SetDirection(int axis) {
        m_iDirection = axis;
        ShapeChanged();
    }
    void Reflect(FieldVisitor& v) override;

private:
    float m_fRadius = 0.5f;
    float m_fHeight = 2;
    int m_iDirection = 1;
};

// Triangle geometry. A moving body always uses the convex hull of the vertices (costly to
// simulate: prefer primitives for objects that come in numbers); a static mesh collider that is
// not convex collides with its triangles.
class MeshCollider : public Collider {
    TC_COMPONENT(MeshCollider)
public:
    bool convex() const { return m_bConvex; }
    void SetConvex(bool c) {
        m_bConvex = c;
        ShapeChanged();
    }
    const std::vector<Vec3>& vertices() const { return m_lVertices; }
    const std::vector<int>& triangles() const { return m_lTriangles; }
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles = {});
    void Reflect(FieldVisitor& v) override;

private:
    bool m_bConvex = false;
    std::vector<Vec3> m_lVertices;
    std::vector<int> m_lTriangles;
};

}  // namespace engine

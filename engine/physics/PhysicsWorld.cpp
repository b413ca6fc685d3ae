/*
 * Keeps a Bullet world in step with the engine's components. Bodies and static colliders become
 * records; a collider that finds no body waits in a pending list until a flush gives it to a body
 * or makes it static. The flush also rebuilds dirty records and moves those whose transform
 * version changed, and it runs before simulation and ray tests. A step then simulates once,
 * adjusts which bodies may rest, and writes poses back to the transforms. Gravity and the layer
 * masks are process-wide and outlive a single world, which is found through the current runtime.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// ---- process-wide settings ----------------------------------------------------------------

namespace {
Vec3 g_gravity{0, -9.81f, 0};
// Entry i holds one bit for each layer that layer i collides with. IgnoreLayerCollision changes
// both entries of a pair, so bit b of entry a equals bit a of entry b.
std::array<uint32_t, 32> g_layerMasks = [] {
    std::array<uint32_t, 32> a{};
    a.fill(0xffffffffu);
    return a;
}();

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
// This Quat constructor takes w first, while btQuaternion takes x, y, z, w; mixing up the two
// orders would turn bodies the wrong way.
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Resting: a body whose island stays below these speeds (m/s, rad/s) for kRestSeconds falls
// asleep; contacts grip and roll like card and wood, so a heap settles within seconds of a drop.
constexpr float kSleepLinear = 1.2f, kSleepAngular = 3.5f, kRestSeconds = 0.1f;
constexpr float kFriction = 1.2f, kRollingFriction = 0.1f;
// Heap damping (per second) for a slow body that lies in a heap on something fixed and touches
// another body. A body with nothing under it outruns it: gravity alone would carry it to
// g / kHeapDamping, above kHeapSlowLinear, so nothing is held up in the air.
constexpr float kHeapDamping = 6.0f, kHeapSlowLinear = 1.5f, kHeapSlowAngular = 4.0f;
// 9.81 / 6 is about 1.64 m/s, just above the 1.5 m/s limit. Raising the damping or the limit has
// to keep that order.
static_assert(9.81f / kHeapDamping > kHeapSlowLinear, "a falling body must outrun heap damping");
// One bit per layer, as Bullet's filter wants: layer 3 gives 8. The & 31 keeps the shift in range,
// since shifting a 32-bit value by 32 or more is undefined.
int GroupOf(int layer) {
    return static_cast<int>(1u << (layer & 31));
}
// Bullet lets a pair collide only when each one's group bit is set in the other's mask, so group
// and mask must come from the same layer.
int MaskOf(int layer) {
    return static_cast<int>(g_layerMasks[static_cast<size_t>(layer & 31)]);
}
}  // namespace

namespace physics_detail {

// A body (dynamic or kinematic, owned by a Rigidbody) or a static collider in the world.
struct Record {
    PhysicsWorld* world = nullptr;
    // True for a record owned by a Rigidbody, kinematic ones included; it decides whether obj is
    // really a btRigidBody.
    bool dynamic = false;
    Rigidbody* rb = nullptr;
    Collider* staticCollider = nullptr;
    GameObject* go = nullptr;
    std::unique_ptr<btCollisionObject> obj;
    std::unique_ptr<btCollisionShape> shape;
    // Child shapes of a compound. btCompoundShape keeps plain pointers to its children, so the
    // record has to own them.
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    // Triangle data that a btBvhTriangleMeshShape reads through a pointer; it must live as long as
    // that shape is in use.
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<Collider*> colliders;  // dynamic: the colliders making its shape
    std::vector<Collider*> childMap;   // compound child index -> collider
    bool compound = false;
    // The body's frame relative to its node: a lone collider's pose below the node is folded
    // into the body, so the body keeps a plain shape instead of a one-child compound.
    btTransform offset = btTransform::getIdentity();
    bool hasOffset = false;
    bool creep = false;  // built with creep damping
    // The next Sync rebuilds the record. It starts true, so a new static record gets its Bullet
    // object at its first flush.
    bool dirty = true;
    bool inWorld = false;
    // Lets Step write the final pose of a body that has just fallen asleep, and skip it from then
    // on.
    bool wasActive = true;
    bool allTriggers = false;
    float unsupportedFor = 0;  // seconds in a row with nothing fixed holding it up
    // The transform version that the Bullet pose matches; a different one means that the node has
    // changed since.
    uint64_t version = 0;
    Vec3 scale{1, 1, 1};
    int layer = 0;
    // Position in Impl::records. It also indexes supported and inHeap, so it must follow each swap
    // in that list.
    size_t index = 0;

    // Valid for dynamic records only: a static record holds a plain btCollisionObject, for which
    // this cast is wrong.
    btRigidBody* body() const { return static_cast<btRigidBody*>(obj.get()); }
};

}  // namespace physics_detail

using physics_detail::Record;

// ---- the hidden node that ties a world to its runtime -------------------------------------

class PhysicsScene : public Component {
    TC_COMPONENT(PhysicsScene)
public:
    std::unique_ptr<PhysicsWorld> world;
    Runtime::HookId hook = 0;
    Runtime* runtime = nullptr;

protected:
    // The hook's lambda holds a plain pointer to the world, so the hook goes before the world is
    // freed; the other way round a later physics phase could step a dead world.
    void OnDestroy() override {
        if (runtime && hook)
            runtime->RemoveHook(hook);
        hook = 0;
        world.reset();
    }
};

namespace {
std::map<Runtime*, Ref<PhysicsScene>>& Hosts() {
    static std::map<Runtime*, Ref<PhysicsScene>> hosts;
    return hosts;
}
}  // namespace

// Creates nothing: the result is null when there is no current runtime, no entry for it, or an
// entry whose host no longer resolves. Callers that only ask or configure use this instead of Get.
PhysicsWorld* PhysicsWorld::Find() {
    Runtime* rt = Runtime::Current();
    if (!rt)
        return nullptr;
    auto it = Hosts().find(rt);
    if (it == Hosts().end())
        return nullptr;
    PhysicsScene* host = it->second.Get();
    return host ? host->world.get() : nullptr;
}

// Creates the world on first need, under a hidden object that survives scene loads. Later calls
// get the same world through Find for as long as its host lives.
PhysicsWorld& PhysicsWorld::Get() {
    if (PhysicsWorld* w = Find())
        return *w;
    Runtime& rt = Runtime::Get();
    GameObject* go = GameObject::Create("PhysicsScene");
    go->SetHidden(true);
    DontDestroyOnLoad(go);
    auto* host = go->AddComponent<PhysicsScene>();
    host->runtime = &rt;
    host->world = std::make_unique<PhysicsWorld>();
    PhysicsWorld* w = host->world.get();
    // The lambda copies the pointer w. The address holds while the host owns the world, and
    // OnDestroy removes the hook before that ends.
    host->hook =
        rt.AddHook(FramePhase::Physics, [w, &rt] { w->Step(rt.clock().fixedDeltaTime()); });
    Hosts()[&rt] = Ref<PhysicsScene>(host);
    return *w;
}

// ---- world internals ------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // Declaration order matters: the world takes pointers to the members above it, and destruction
    // in reverse order takes it down before the things it uses.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Held through unique_ptr so that a record's address stays fixed while the list grows or
    // swaps; components and Bullet user pointers keep that address.
    std::vector<std::unique_ptr<Record>> records;
    std::vector<Collider*> pending;  // colliders waiting to find their body or become static
    int bodyCount = 0;
    bool warnedConcave = false;

    void Insert(Record& r);
    void Extract(Record& r);
    void Rebuild(Record& r);
    void SetPose(Record& r);
    void ApplySettings(Record& r);
    void Destroy(Record& r);
    Record* OwnerFor(Collider* c);
    void ResolvePending();
    void Sync(Record& r);
    // Marks which bodies rest on something fixed, directly or through other bodies
    // (`supported`), and which touch another moving body (`inHeap`). False when no moving body
    // is awake, and nothing is marked.
    bool FindSupport();
    // Keeps bodies that rest on nothing fixed (in the air, alone or in a cluster) from
    // falling asleep there.
    void HoldUnsupportedAwake(float dt);
    // Slows bodies that lie in a supported heap and move slowly, so a heap slides to rest
    // instead of shuffling; free fall and fast motion keep their own damping.
    void DampHeap(float dt);
    void WakeAround(Record& r);
    static constexpr btScalar kSupportGap = 0.02f;
    // The least upward share of a contact normal from something fixed that holds a body up
    // (a slope up to about 70 degrees).
    static constexpr btScalar kSupportSlope = 0.34f;
    static constexpr btScalar kWakeGrace = 0.5f;
    // A resting body that loses its contacts for a step or two (nudged up by those around it)
    // keeps the rest it has had; one loose for longer starts its rest again.
    static constexpr float kLooseSeconds = 0.05f;
    std::vector<char> supported, inHeap;
    std::vector<std::pair<size_t, size_t>> links;
    std::unique_ptr<btCollisionShape> MakeShape(Collider* c, Vec3 scale, bool forDynamic,
                                                Record& r);
};

PhysicsWorld::PhysicsWorld() : m(std::make_unique<Impl>()) {
    m->world.setGravity(ToBt(g_gravity));
    // This is a global of Bullet, not a member of this world: it applies to all Bullet worlds in
    // the process.
    gDeactivationTime = kRestSeconds;
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (the runtime is going) forget their records.
    for (auto& r : m->records) {
        if (r->rb)
            r->rb->m_pRecord = nullptr;
        if (r->staticCollider)
            r->staticCollider->m_pRecord = nullptr;
        for (Collider* c : r->colliders) c->m_pRecord = nullptr;
        // Bullet keeps plain pointers to its objects, so each one leaves the world before
        // records.clear() frees it.
        if (r->inWorld) {
            if (r->dynamic)
                m->world.removeRigidBody(r->body());
            else
                m->world.removeCollisionObject(r->obj.get());
        }
    }
    for (Collider* c : m->pending) {
        c->m_bPending = false;
        c->m_pWorld = nullptr;
    }
    for (auto& r : m->records) {
        if (r->staticCollider)
            r->staticCollider->m_pWorld = nullptr;
        for (Collider* c : r->colliders) c->m_pWorld = nullptr;
    }
    m->records.clear();
}

// Group and mask are handed to Bullet here, so r.layer must be current before the call. Does
// nothing when the object is already in the world or has not been built yet.
void PhysicsWorld::Impl::Insert(Record& r) {
    if (r.inWorld || !r.obj)
        return;
    int group = GroupOf(r.layer), mask = MaskOf(r.layer);
    if (r.dynamic)
        world.addRigidBody(r.body(), group, mask);
    else
        world.addCollisionObject(r.obj.get(), group, mask);
    r.inWorld = true;
    if (r.dynamic)
        ApplySettings(r);  // adding resets the body's gravity
}

// Counterpart of Insert; a second call does nothing. WakeAround reads the object's present shape,
// so Rebuild calls this before it replaces that shape.
void PhysicsWorld::Impl::Extract(Record& r) {
    if (!r.inWorld)
        return;
    WakeAround(r);
    if (r.dynamic)
        world.removeRigidBody(r.body());
    else
        world.removeCollisionObject(r.obj.get());
    r.inWorld = false;
}

void PhysicsWorld::Impl::WakeAround(Record& r) {
    // What rested on (or leant against) an object that leaves must not stay asleep in the air.
    struct Wake : btBroadphaseAabbCallback {
        const btCollisionObject* self;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The leaving object and objects that can't be moved by contacts are passed over.
            // Returning true goes on to the next proxy.
            if (obj == self || obj->isStaticOrKinematicObject())
                return true;
            // activate resets the rest timer to 0, so the negative start has to be set after it.
            // Counting from -0.5 s to the 0.1 s limit takes about 0.6 s of slow motion.
            obj->activate(true);
            // A body set free starts slow: give it time to fall before it counts as resting.
            obj->setDeactivationTime(-kWakeGrace);
            return true;
        }
    } wake;
    wake.self = r.obj.get();
    btVector3 lo, hi;
    r.obj->getCollisionShape()->getAabb(r.obj->getWorldTransform(), lo, hi);
    // The box grows by 0.04 on each side, twice the gap that FindSupport accepts as contact, so
    // neighbours resting a little apart are reached too.
    btVector3 gap(kSupportGap * 2, kSupportGap * 2, kSupportGap * 2);
    world.getBroadphase()->aabbTest(lo - gap, hi + gap, wake);
}

// Frees r, so the reference is dead on return, and callers clear the components' pointers to it
// first. The last record fills the hole: removing A from A, B, C puts C in slot 0 with index 0,
// then drops A from the end.
void PhysicsWorld::Impl::Destroy(Record& r) {
    Extract(r);
    size_t i = r.index;
    if (r.dynamic)
        --bodyCount;
    if (i + 1 != records.size()) {
        std::swap(records[i], records.back());
        records[i]->index = i;
    }
    records.pop_back();
}

// Builds the shape in the collider's own frame with the scale baked in; Rebuild and SetPose add
// centre and rotation. Boxes, spheres and capsules ignore the sign of the scale, since mirroring
// doesn't change them, while mesh vertices keep it. A collider of another type gets an empty
// shape.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(Collider* c, Vec3 s,
                                                                bool forDynamic, Record& r) {
    Vec3 as = glm::abs(s);
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        Vec3 half = glm::abs(box->size()) * as * 0.5f;
        // Keeps a flat or zero-sized box from becoming degenerate. Size 2 under scale -3 gives a
        // half extent of 3.
        half = glm::max(half, Vec3(1e-4f));
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // A board 0.02 thick has a least half extent of 0.01 and gets a margin of 0.002; Bullet's
        // default of 0.04 would be larger than that half extent.
        float minHalf = std::min({half.x, half.y, half.z});
        // The margin sits inside the half extents; keep it small against thin boxes.
        if (minHalf < 0.2f)
            shape->setMargin(std::max(minHalf * 0.2f, 1e-4f));
        return shape;
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
        // A sphere can't stretch, so the largest scale wins: radius 0.5 under scale (1, 3, 2)
        // becomes 1.5.
        float radius = std::abs(sphere->radius()) * std::max({as.x, as.y, as.z});
        return std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
    }
    if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        int axis = std::clamp(cap->direction(), 0, 2);
        // The radius follows the larger of the two scales across the axis, and the height follows
        // the scale along it.
        float other = axis == 0   ? std::max(as.y, as.z)
                      : axis == 1 ? std::max(as.x, as.z)
                                  : std::max(as.x, as.y);
        float radius = std::max(std::abs(cap->radius()) * other, 1e-4f);
        float height = std::abs(cap->height()) * as[axis];
        // Bullet wants the distance between the cap centres, while the height here includes both
        // caps: height 2 with radius 0.5 leaves 1. A capsule shorter than its caps gets 0 and acts
        // as a sphere.
        float cylinder = std::max(height - 2 * radius, 0.0f);
        if (axis == 0)
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        if (axis == 2)
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
        const auto& verts = mesh->vertices();
        if (verts.empty())
            return std::make_unique<btEmptyShape>();
        const auto& tris = mesh->triangles();
        // Without the convex flag and with at least three indices the mesh counts as concave. A
        // static collider then keeps its triangles; a moving body gets the hull below, because
        // btBvhTriangleMeshShape is meant for objects that don't move.
        bool concave = !mesh->convex() && tris.size() >= 3;
        if (concave && forDynamic && !warnedConcave) {
            warnedConcave = true;
            log::Warn("A moving body uses the convex hull of its mesh collider on '{}'",
                      c->gameObject()->GetName());
        }
        if (concave && !forDynamic) {
            auto tm = std::make_unique<btTriangleMesh>();
            // Indices left over after the last full triple are dropped: 7 indices give 2
            // triangles.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                auto at = [&](size_t k) {
                    int idx = tris[k];
                    // An index outside the vertex list gives the mesh origin rather than a read
                    // out of bounds.
                    if (idx < 0 || static_cast<size_t>(idx) >= verts.size())
                        return btVector3(0, 0, 0);
                    return ToBt(verts[static_cast<size_t>(idx)] * s);
                };
                tm->addTriangle(at(i), at(i + 1), at(i + 2));
            }
            // The shape keeps this pointer, not a copy of the triangles, so tm then moves into the
            // record. Moving the unique_ptr leaves the address unchanged.
            auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            r.meshes.push_back(std::move(tm));
            return shape;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; recalcLocalAabb then does it
        // once for the whole hull.
        for (const Vec3& v : verts) hull->addPoint(ToBt(v * s), false);
        hull->recalcLocalAabb();
        return hull;
    }
    return std::make_unique<btEmptyShape>();
}

// Copies the Rigidbody's settings to its Bullet body. It can be repeated, because values are set
// outright and don't add up. Mass is set before gravity, since setGravity uses the mass to turn an
// acceleration into a force.
void PhysicsWorld::Impl::ApplySettings(Record& r) {
    if (!r.dynamic || !r.rb)
        return;
    Rigidbody* rb = r.rb;
    btRigidBody* body = r.body();
    float dt = 0.02f;
    if (Runtime* rt = Runtime::Current())
        dt = std::max(rt->clock().fixedDeltaTime(), 1e-4f);
    // A drag d slows the body by 1 / (1 + d * dt) per step; Bullet damps by (1 - k)^dt.
    auto damping = [dt](float drag) {
        if (drag <= 0)
            return 0.0f;
        // Solves (1 - k)^dt = 1 / (1 + d * dt) for k. With d = 1 and dt = 0.02 that is 1 -
        // 1.02^-50, about 0.63, which takes about 2% of the speed per step.
        return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    body->setDamping(damping(rb->drag()), damping(rb->angularDrag()));
    // Both flags are cleared first, so a body that stops being kinematic or a trigger loses the
    // old state.
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb->isKinematic())
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.allTriggers)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (rb->isKinematic()) {
        // Mass 0 means infinite mass to Bullet, so contacts can't push the body.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        float mass = std::max(rb->mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        // An empty shape has no inertia to calculate. A unit cube stands in for it: mass * (1 + 1)
        // / 12 = mass / 6 on each axis.
        if (r.shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        else
            r.shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        // setActivationState leaves DISABLE_DEACTIVATION alone, so a body that was kinematic can
        // sleep again only after the forced change.
        if (body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
    }
    // setMassProps changes the local inertia only; this brings the world-space tensor in line with
    // it.
    body->updateInertiaTensor();
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    body->setFriction(kFriction);
    body->setRollingFriction(kRollingFriction);
    body->setSpinningFriction(kRollingFriction);
    int c = rb->constraints();
    using namespace RigidbodyConstraints;
    body->setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                    (c & FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                     (c & FreezeRotationZ) ? 0 : 1));
    if (rb->useGravity()) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(world.getGravity());
    } else {
        // The flag keeps addRigidBody and the world's setGravity from giving this body gravity
        // again.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

// Moves the Bullet object to where its node is now. This places the body directly and applies no
// force.
void PhysicsWorld::Impl::SetPose(Record& r) {
    Transform* tf = r.go->transform();
    btTransform t;
    if (r.dynamic) {
        // With the node at height 5 and a collider centre 1 up under scale 2, the offset is 2 and
        // the Bullet body sits at 7. Step and Pose multiply by the inverse offset to get 5 back.
        t = btTransform(ToBt(tf->rotation()), ToBt(tf->position()));
        if (r.hasOffset)
            t = t * r.offset;
    } else {
        Collider* c = r.staticCollider;
        // The object's origin is the collider's centre, because a static record uses no offset.
        t = btTransform(ToBt(tf->rotation()), ToBt(tf->TransformPoint(c->center())));
    }
    r.obj->setWorldTransform(t);
    if (r.dynamic) {
        btRigidBody* body = r.body();
        // Bullet keeps a second pose for interpolation, which would otherwise still hold the old
        // place.
        body->setInterpolationWorldTransform(t);
        if (!r.rb->isKinematic())
            body->activate(true);
        r.wasActive = true;
    }
    // Updates the broadphase box at once, so a ray cast before the next step finds the object at
    // its new place.
    if (r.inWorld)
        world.updateSingleAabb(r.obj.get());
    r.version = tf->Version();
}

// Builds the shape and, where needed, the Bullet object from the components' present state, and
// leaves the record in the world and no longer dirty. A plain move needs only SetPose.
void PhysicsWorld::Impl::Rebuild(Record& r) {
    bool was = r.inWorld;
    Extract(r);
    Transform* tf = r.go->transform();
    r.scale = tf->lossyScale();
    // The old shapes live to the end of the function, because the object goes on pointing at them
    // until setCollisionShape.
    std::unique_ptr<btCollisionShape> old = std::move(r.shape);
    std::vector<std::unique_ptr<btCollisionShape>> oldParts;
    oldParts.swap(r.parts);
    std::vector<std::unique_ptr<btTriangleMesh>> oldMeshes;
    oldMeshes.swap(r.meshes);
    r.childMap.clear();
    r.compound = false;
    r.offset = btTransform::getIdentity();
    r.hasOffset = false;

    if (!r.dynamic) {
        Collider* c = r.staticCollider;
        r.shape = MakeShape(c, r.scale, false, r);
        r.allTriggers = c->isTrigger();
        if (!r.obj)
            r.obj = std::make_unique<btCollisionObject>();
        r.obj->setCollisionShape(r.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (r.allTriggers)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        r.obj->setCollisionFlags(flags);
        r.obj->setUserPointer(&r);
        r.childMap.push_back(c);
    } else {
        Vec3 bpos = tf->position();
        Quat binv = glm::inverse(tf->rotation());
        struct Part {
            Collider* c;
            std::unique_ptr<btCollisionShape> shape;
            btTransform local;
            bool identity;
        };
        std::vector<Part> parts;
        // Starts true and is cleared by a solid collider; a body without colliders doesn't count
        // as a trigger.
        r.allTriggers = !r.colliders.empty();
        for (Collider* c : r.colliders) {
            Transform* ct = c->transform();
            Vec3 s = ct == tf ? r.scale : ct->lossyScale();
            Part p{c, MakeShape(c, s, true, r), btTransform::getIdentity(), true};
            if (ct == tf) {
                Vec3 off = c->center() * s;
                p.local.setOrigin(ToBt(off));
                p.identity = off == Vec3(0);
            } else {
                // Takes the world centre into the body's frame: for an unrotated body at (1, 0,
                // 0), a centre at (1, 2, 0) becomes (0, 2, 0). The scale is not divided out,
                // because MakeShape has put it into the shape.
                Vec3 wc = ct->TransformPoint(c->center());
                p.local = btTransform(ToBt(binv * ct->rotation()), ToBt(binv * (wc - bpos)));
                p.identity = false;
            }
            if (!c->isTrigger())
                r.allTriggers = false;
            parts.push_back(std::move(p));
        }
        if (parts.empty()) {
            r.shape = std::make_unique<btEmptyShape>();
        } else if (parts.size() == 1) {
            r.shape = std::move(parts[0].shape);
            r.childMap.push_back(parts[0].c);
            r.offset = parts[0].local;
            r.hasOffset = !parts[0].identity;
        } else {
            auto comp = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
            // Child shape, childMap entry and owned part are added together, so a child index from
            // a ray hit finds its collider.
            for (auto& p : parts) {
                comp->addChildShape(p.local, p.shape.get());
                r.childMap.push_back(p.c);
                r.parts.push_back(std::move(p.shape));
            }
            r.compound = true;
            r.shape = std::move(comp);
        }
        // Creep damping only where gravity holds a body down onto others; a floating body
        // keeps drifting as its drag says. Bullet fixes it when a body is made.
        bool creep = r.rb->useGravity() && !r.rb->isKinematic();
        // A body is made the first time and whenever creep changes; otherwise the existing one
        // stays and keeps its velocity.
        if (!r.obj || r.creep != creep) {
            // Mass 1 is a start value that ApplySettings replaces. There is no motion state:
            // SetPose and Step copy the poses themselves.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.shape.get());
            // Creeping stops: a body slower than this in a step is stilled. The speed stays
            // under half of what gravity adds in one step, so nothing is held up in the air.
            float dt = 0.02f;
            if (Runtime* rt = Runtime::Current())
                dt = std::max(rt->clock().fixedDeltaTime(), 1e-4f);
            // At 9.81 and a step of 0.02 s this is 0.5 * 9.81 * 0.02 = 0.098, just under the 0.1
            // cap; at 0.01 s it is 0.049.
            float slow = std::min(0.1f, 0.5f * std::abs(g_gravity.y) * dt);
            info.m_additionalDamping = creep;
            // Bullet multiplies both velocities by this factor when both are below their
            // thresholds, which it compares as squares.
            info.m_additionalDampingFactor = 0.005f;
            info.m_additionalLinearDampingThresholdSqr = slow * slow;
            info.m_additionalAngularDampingThresholdSqr = 0.2f * 0.2f;
            auto body = std::make_unique<btRigidBody>(info);
            if (r.obj) {
                // The replaced body hands over its motion, so switching gravity off, for example,
                // doesn't stop it in mid-flight.
                body->setLinearVelocity(r.body()->getLinearVelocity());
                body->setAngularVelocity(r.body()->getAngularVelocity());
            }
            r.obj = std::move(body);
            r.creep = creep;
        }
        r.obj->setCollisionShape(r.shape.get());
        r.obj->setUserPointer(&r);
        ApplySettings(r);
    }
    r.layer = r.go->layer();
    r.dirty = false;
    SetPose(r);
    if (was || r.obj)
        Insert(r);
}

// Starts at the collider's own object, so the nearest body wins. A Rigidbody without a record is
// passed over.
Record* PhysicsWorld::Impl::OwnerFor(Collider* c) {
    for (GameObject* go = c->gameObject(); go; go = go->parentObject()) {
        for (auto* rb : go->GetComponents<Rigidbody>())
            if (rb->m_pRecord)
                return rb->m_pRecord;
    }
    return nullptr;
}

// Asks for an owner again, since a body may have arrived while the collider waited. A collider
// still alone gets a static record, whose Bullet object is built by the next Sync; one that is
// switched off by now just leaves the list.
void PhysicsWorld::Impl::ResolvePending() {
    if (pending.empty())
        return;
    std::vector<Collider*> list;
    list.swap(pending);
    for (Collider* c : list) {
        c->m_bPending = false;
        if (c->m_pRecord || !c->isActiveAndEnabled())
            continue;
        if (Record* owner = OwnerFor(c)) {
            owner->colliders.push_back(c);
            owner->dirty = true;
            c->m_pRecord = owner;
            continue;
        }
        auto r = std::make_unique<Record>();
        r->world = c->m_pWorld;
        r->dynamic = false;
        r->staticCollider = c;
        r->go = c->gameObject();
        r->index = records.size();
        c->m_pRecord = r.get();
        records.push_back(std::move(r));
    }
}

// Picks the smallest update that is enough: a rebuild when dirty or rescaled, out and in again for
// a new layer, a new pose for a move, and nothing when the version is unchanged.
void PhysicsWorld::Impl::Sync(Record& r) {
    Transform* tf = r.go->transform();
    if (r.dirty) {
        Rebuild(r);
        return;
    }
    int layer = r.go->layer();
    if (layer != r.layer && r.inWorld) {
        Extract(r);
        r.layer = layer;
        Insert(r);
    }
    uint64_t v = tf->Version();
    if (v == r.version)
        return;
    if (tf->lossyScale() != r.scale)
        Rebuild(r);
    else
        SetPose(r);
}

bool PhysicsWorld::Impl::FindSupport() {
    bool anyAwake = false;
    for (auto& r : records)
        if (r->dynamic && r->inWorld && !r->rb->isKinematic() && r->obj->isActive())
            anyAwake = true;
    if (!anyAwake)
        return false;
    // Supported: resting on something that does not move, or touching a supported body.
    size_t n = records.size();
    // Up is against gravity, whichever way it points. Without gravity y stands in, as a zero
    // vector can't be normalized.
    const btVector3 upward =
        world.getGravity().fuzzyZero() ? btVector3(0, 1, 0) : -world.getGravity().normalized();
    supported.assign(n, 0);
    inHeap.assign(n, 0);
    links.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(i);
        // The normal points from body 1 to body 0: its upward share is how much body 1
        // holds body 0 up (negative: body 0 holds body 1 up).
        bool touching = false;
        // -1 is the least share a unit normal can have. With body 0 as the floor the normal points
        // straight down, so up is -1 and up1 becomes 1: body 1 is held.
        btScalar up0 = -1, up1 = -1;
        for (int k = 0; k < man->getNumContacts(); ++k) {
            const btManifoldPoint& p = man->getContactPoint(k);
            // Bullet also keeps contact points of surfaces that are close but apart; a gap over
            // 0.02 doesn't count as touching here.
            if (p.getDistance() > kSupportGap)
                continue;
            touching = true;
            btScalar up = p.m_normalWorldOnB.dot(upward);
            up0 = std::max(up0, up);
            up1 = std::max(up1, -up);
        }
        if (!touching)
            continue;
        auto* a = static_cast<Record*>(man->getBody0()->getUserPointer());
        auto* b = static_cast<Record*>(man->getBody1()->getUserPointer());
        if (!a || !b)
            continue;
        // Kinematic bodies count as fixed. Results are or-ed together below, because a body can
        // have several manifolds and one that holds it is enough.
        bool fixedA = !a->dynamic || a->rb->isKinematic(),
             fixedB = !b->dynamic || b->rb->isKinematic();
        // Something fixed holds a body up from below; a wall it leans on does not.
        if (fixedA && !fixedB)
            supported[b->index] |= up1 >= kSupportSlope;
        else if (fixedB && !fixedA)
            supported[a->index] |= up0 >= kSupportSlope;
        else if (!fixedA && !fixedB) {
            links.emplace_back(a->index, b->index);
            inHeap[a->index] = inHeap[b->index] = 1;
        }
    }
    // Spread support along the contacts until nothing changes (a heap is a few layers deep).
    for (bool changed = true; changed;) {
        changed = false;
        // If A lies on the floor, B touches A and C touches B, support reaches C through B. A pass
        // that sets changed has marked at least one more body, so the loop ends.
        for (auto [a, b] : links)
            if (supported[a] != supported[b]) {
                supported[a] = supported[b] = 1;
                changed = true;
            }
    }
    return true;
}

void PhysicsWorld::Impl::HoldUnsupportedAwake(float dt) {
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = *records[i];
        if (!r.dynamic || !r.inWorld || r.rb->isKinematic())
            continue;
        if (supported[i]) {
            r.unsupportedFor = 0;
            continue;
        }
        // With steps of 0.02 s the third loose step reaches 0.06 and passes the 0.05 limit. The
        // min with 0 below then sends a rest of 0.08 back to 0, but leaves a grace of -0.4 as it
        // is.
        r.unsupportedFor += dt;
        btRigidBody* body = r.body();
        // Its island cannot fall asleep in the next step, whatever rest it has had.
        if (body->getActivationState() == WANTS_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
        // Loose for longer, its rest starts again; a body just set free keeps its grace.
        if (r.unsupportedFor >= kLooseSeconds)
            body->setDeactivationTime(std::min(body->getDeactivationTime(), btScalar(0)));
    }
}

void PhysicsWorld::Impl::DampHeap(float dt) {
    // exp(-6 * 0.02) is about 0.887, so a slow body loses some 11% of its speed in a step of 0.02
    // s. The exponent scales with dt, so the loss per second doesn't depend on the step length.
    const btScalar keep = std::exp(-kHeapDamping * dt);
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = *records[i];
        if (!r.dynamic || !r.inWorld || !r.creep || !supported[i] || !inHeap[i] ||
            r.rb->isKinematic() || !r.obj->isActive())
            continue;
        btRigidBody* body = r.body();
        const btVector3& v = body->getLinearVelocity();
        // Linear and angular speed are judged apart, so a body that slides slowly but spins fast
        // loses only some of its slide.
        if (v.length2() < kHeapSlowLinear * kHeapSlowLinear)
            body->setLinearVelocity(v * keep);
        const btVector3& w = body->getAngularVelocity();
        if (w.length2() < kHeapSlowAngular * kHeapSlowAngular)
            body->setAngularVelocity(w * keep);
    }
}

// Pending colliders go first: they may add records or mark a body dirty, and the loop then builds
// these in the same pass.
void PhysicsWorld::Flush() {
    m->ResolvePending();
    for (size_t i = 0; i < m->records.size(); ++i) m->Sync(*m->records[i]);
}

void PhysicsWorld::SyncNow(Record* r) {
    if (r)
        m->Sync(*r);
}

void PhysicsWorld::Step(float seconds) {
    if (seconds <= 0)
        return;
    Flush();
    // With 0 sub-steps Bullet takes a single step of this length, without saving up time or
    // interpolating.
    m->world.stepSimulation(seconds, 0, seconds);
    // Works on the contacts of the step just taken. The marks are stored by record index, so no
    // record may be added or removed before the two calls below have used them.
    if (m->FindSupport()) {
        m->HoldUnsupportedAwake(seconds);
        m->DampHeap(seconds);
    }
    for (auto& rp : m->records) {
        Record& r = *rp;
        if (!r.dynamic || !r.inWorld || r.rb->isKinematic())
            continue;
        btRigidBody* body = r.body();
        bool active = body->isActive();
        if (!active && !r.wasActive)
            continue;
        r.wasActive = active;
        btTransform t = body->getWorldTransform();
        if (r.hasOffset)
            t = t * r.offset.inverse();
        Transform* tf = r.go->transform();
        tf->SetPosition(FromBt(t.getOrigin()));
        tf->SetRotation(FromBt(t.getRotation()));
        // Remembers the version after these writes, so the next Sync doesn't take them for an edit
        // and wake the body.
        r.version = tf->Version();
    }
}

// ---- structural changes -------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->m_pRecord)
        return;
    auto rec = std::make_unique<Record>();
    Record& r = *rec;
    r.world = this;
    r.dynamic = true;
    r.rb = rb;
    r.go = rb->gameObject();
    r.index = m->records.size();
    // Set before ResolvePending, so that waiting colliders below this body go to it instead of
    // becoming static.
    rb->m_pRecord = &r;
    m->records.push_back(std::move(rec));
    ++m->bodyCount;
    m->ResolvePending();
    // Take over the colliders below that have no nearer body.
    for (Collider* c : r.go->GetComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled())
            continue;
        Record* owner = nullptr;
        // A nearer body that has a record keeps its collider; one without is passed over, as in
        // OwnerFor.
        for (GameObject* g = c->gameObject(); g; g = g->parentObject()) {
            bool found = false;
            for (auto* other : g->GetComponents<Rigidbody>())
                if (other == rb || other->m_pRecord) {
                    owner = other->m_pRecord;
                    found = true;
                    break;
                }
            if (found)
                break;
        }
        if (owner != &r)
            continue;
        // prev can be this very record, when ResolvePending has just handed the collider over.
        // Erasing it here and adding it again below keeps it from being listed twice.
        if (Record* prev = c->m_pRecord) {
            if (prev->dynamic) {
                std::erase(prev->colliders, c);
                prev->dirty = true;
            } else {
                c->m_pRecord = nullptr;
                // r stays valid, since the list holds pointers, and Destroy corrects its index if
                // it is moved into the hole.
                m->Destroy(*prev);
            }
        }
        r.colliders.push_back(c);
        c->m_pRecord = &r;
        c->m_pWorld = this;
    }
    // Built at once rather than at the next flush, so velocities and forces can be applied right
    // after this call.
    m->Rebuild(r);
}

// The colliders go back to pending, and the next flush finds them a body further up or makes them
// static. Clearing rb->m_pRecord keeps OwnerFor from choosing the leaving body again.
void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    Record* r = rb->m_pRecord;
    if (!r)
        return;
    rb->m_pRecord = nullptr;
    for (Collider* c : r->colliders) {
        c->m_pRecord = nullptr;
        if (!c->m_bPending) {
            c->m_bPending = true;
            m->pending.push_back(c);
        }
    }
    r->colliders.clear();
    m->Destroy(*r);
}

PhysicsWorld* PhysicsWorld::Of(const Record* r) {
    return r ? r->world : nullptr;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    Record* r = rb->m_pRecord;
    if (!r || r->dirty)
        return;
    if (r->creep != (rb->useGravity() && !rb->isKinematic())) {
        r->dirty = true;  // a new Bullet body at the next step
        return;
    }
    bool was = r->inWorld;
    // Kinematic switches and mass changes need the body out of the world while they happen.
    m->Extract(*r);
    m->ApplySettings(*r);
    if (was)
        m->Insert(*r);
}

// Joins a body now or waits. A collider made static at once would have to be torn down again if
// its Rigidbody were added just after it.
void PhysicsWorld::AddCollider(Collider* c) {
    if (c->m_pRecord || c->m_bPending)
        return;
    c->m_pWorld = this;
    if (Record* owner = m->OwnerFor(c)) {
        owner->colliders.push_back(c);
        owner->dirty = true;
        c->m_pRecord = owner;
        return;
    }
    c->m_bPending = true;
    m->pending.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->m_bPending) {
        std::erase(m->pending, c);
        c->m_bPending = false;
    }
    Record* r = c->m_pRecord;
    if (!r) {
        c->m_pWorld = nullptr;
        return;
    }
    c->m_pRecord = nullptr;
    c->m_pWorld = nullptr;
    if (r->dynamic) {
        std::erase(r->colliders, c);
        // The slot becomes null instead of being erased, because an erase would shift later
        // entries away from their compound children until the rebuild.
        std::replace(r->childMap.begin(), r->childMap.end(), c, static_cast<Collider*>(nullptr));
        r->dirty = true;
    } else {
        m->Destroy(*r);
    }
}

// Only marks the record, so several changes before the next flush cost one rebuild. A waiting
// collider has no record and is read when its shape is built.
void PhysicsWorld::ColliderChanged(Collider* c) {
    if (Record* r = c->m_pRecord)
        r->dirty = true;
}

// ---- queries ------------------------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    uint32_t layerMask;
    bool hitTriggers;
    bool all;
    std::vector<RaycastHit> hits;

    // Replaces Bullet's group and mask test, so a query depends on its own layerMask and not on
    // the collision matrix. A body made of triggers alone is rejected here; a mixed one is sorted
    // out by child in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<Record*>(obj->getUserPointer());
        if (!r || !r->go)
            return false;
        if (!(layerMask & (1u << (r->go->layer() & 31))))
            return false;
        if (!hitTriggers && r->allTriggers)
            return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& res,
                             bool normalInWorldSpace) override {
        auto* r = static_cast<Record*>(res.m_collisionObject->getUserPointer());
        Collider* c = nullptr;
        if (r->compound) {
            // For a compound, Bullet puts the child index into m_triangleIndex. Compounds occur in
            // moving bodies only, whose meshes are hulls, so the value can't be a real triangle
            // number.
            int child = res.m_localShapeInfo ? res.m_localShapeInfo->m_triangleIndex : -1;
            if (child >= 0 && static_cast<size_t>(child) < r->childMap.size())
                c = r->childMap[static_cast<size_t>(child)];
        } else if (!r->childMap.empty()) {
            c = r->childMap[0];
        }
        // Returning the unchanged fraction lets the ray go on as if this collider were not there.
        if (!c || (!hitTriggers && c->isTrigger()))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? res.m_hitNormalLocal
                                         : res.m_collisionObject->getWorldTransform().getBasis() *
                                               res.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, res.m_hitFraction));
        hit.normal = FromBt(n.normalized());
        // On a ray 100 long, a fraction of 0.25 gives a distance of 25.
        hit.distance = static_cast<float>(res.m_hitFraction * (to - from).length());
        hit.collider = Ref<Collider>(c);
        m_collisionObject = res.m_collisionObject;
        // The fraction isn't lowered, so objects farther along are still tested and reported.
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        // Lowering it makes Bullet drop what lies farther away, so a later hit is nearer and
        // replaces the stored one.
        m_closestHitFraction = res.m_hitFraction;
        hits.assign(1, hit);
        return res.m_hitFraction;
    }
};

float RayLength(float maxDistance) {
    // Written as a negation so that NaN also gives 0. The cap below turns infinity into a finite
    // length, which the ray's end point needs.
    if (!(maxDistance > 0))
        return 0;
    return std::min(maxDistance, 1.0e5f);
}
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers,
                           RaycastHit& hit) {
    float len = RayLength(maxDistance);
    if (len <= 0)
        return false;
    Flush();
    RayCallback cb;
    cb.from = ToBt(ray.origin);
    // Normalized, so that distances come out in world units whatever the length of ray.direction.
    cb.to = ToBt(ray.origin + glm::normalize(ray.direction) * len);
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.all = false;
    m->world.rayTest(cb.from, cb.to, cb);
    if (cb.hits.empty())
        return false;
    hit = cb.hits[0];
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
    float len = RayLength(maxDistance);
    if (len <= 0)
        return {};
    Flush();
    RayCallback cb;
    cb.from = ToBt(ray.origin);
    cb.to = ToBt(ray.origin + glm::normalize(ray.direction) * len);
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.all = true;
    m->world.rayTest(cb.from, cb.to, cb);
    // Bullet reports hits in the order in which it visits objects, not by distance.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

void PhysicsWorld::SetGravity(Vec3 g) {
    m->world.setGravity(ToBt(g));
    // Bullet's own setGravity passes over sleeping bodies, so the loop gives the new value to
    // these as well.
    for (auto& r : m->records)
        if (r->dynamic && r->inWorld)
            m->ApplySettings(*r);
}

// Taking each object out and putting it back hands Bullet the new masks. Extract also wakes the
// neighbours, so resting bodies react to the changed rules.
void PhysicsWorld::RefreshFilters() {
    for (auto& r : m->records) {
        if (!r->inWorld)
            continue;
        m->Extract(*r);
        m->Insert(*r);
    }
}

int PhysicsWorld::BodyCount() const {
    return m->bodyCount;
}
int PhysicsWorld::StaticCount() const {
    // A record is either a body or a static collider, so what is not a body is static. Pending
    // colliders are not in this count.
    return static_cast<int>(m->records.size()) - m->bodyCount;
}

// ---- body operations ----------------------------------------------------------------------

Vec3 PhysicsWorld::Velocity(const Record* r, bool angular) {
    if (!r || !r->obj)
        return {0, 0, 0};
    const btRigidBody* b = r->body();
    return FromBt(angular ? b->getAngularVelocity() : b->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Record* r, Vec3 v, bool angular) {
    if (!r || !r->obj)
        return;
    btRigidBody* b = r->body();
    if (angular)
        b->setAngularVelocity(ToBt(v));
    else
        b->setLinearVelocity(ToBt(v));
    if (!r->rb->isKinematic())
        b->activate(true);
}

void PhysicsWorld::ApplyForce(Record* r, Vec3 f, ForceMode mode, bool torque) {
    if (!r || !r->obj || r->rb->isKinematic())
        return;
    btRigidBody* b = r->body();
    b->activate(true);
    btVector3 v = ToBt(f);
    // The same floor as in ApplySettings, so the factor cancels the mass Bullet divides by:
    // acceleration 3 on mass 2 is a force of 6, which again gives 3.
    float mass = std::max(r->rb->mass(), 1e-4f);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                b->applyCentralForce(v);
                break;
            case ForceMode::Acceleration:
                b->applyCentralForce(v * mass);
                break;
            case ForceMode::Impulse:
                b->applyCentralImpulse(v);
                break;
            case ForceMode::VelocityChange:
                // Written straight to the velocity, so frozen axes must be masked here; the apply
                // calls do that themselves.
                b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor());
                break;
        }
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(v);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(v);
            break;
        case ForceMode::Acceleration: {
            // Torque is inertia times angular acceleration, so the inverse tensor is turned back;
            // mass and shape then cancel out.
            btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
            b->applyTorque(inertia * v);
            break;
        }
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor());
            break;
    }
}

bool PhysicsWorld::IsSleeping(const Record* r) {
    if (!r || !r->obj)
        return false;
    return r->obj->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Record* r, bool sleeping) {
    if (!r || !r->obj || r->rb->isKinematic())
        return;
    btRigidBody* b = r->body();
    if (sleeping) {
        // Without this the old motion would return when the body wakes.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    } else {
        b->activate(true);
    }
}

// Reads Bullet's pose rather than the Transform's, with the collider offset undone as in Step. On
// false the outputs are left untouched.
bool PhysicsWorld::Pose(const Record* r, Vec3& position, Quat& rotation) {
    if (!r || !r->obj)
        return false;
    btTransform t = r->obj->getWorldTransform();
    if (r->hasOffset)
        t = t * r->offset.inverse();
    position = FromBt(t.getOrigin());
    rotation = FromBt(t.getRotation());
    return true;
}

// ---- Physics --------------------------------------------------------------------------------

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->Raycast(ray, maxDistance, layerMask, hitTriggers, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w)
        return {};
    return w->RaycastAll(ray, maxDistance, layerMask, hitTriggers);
}

Vec3 Physics::gravity() {
    return g_gravity;
}

void Physics::SetGravity(Vec3 g) {
    // Stored even when there is no world, so that one made later starts with it.
    g_gravity = g;
    if (PhysicsWorld* w = PhysicsWorld::Find())
        w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    TC_CHECK(a >= 0 && a <= 31 && b >= 0 && b <= 31, "layer numbers are 0 to 31, not {} and {}", a,
             b);
    uint32_t ba = 1u << a, bb = 1u << b;
    auto& ma = g_layerMasks[static_cast<size_t>(a)];
    auto& mb = g_layerMasks[static_cast<size_t>(b)];
    // For layers 1 and 3, bit 3 changes in entry 1 and bit 1 in entry 3. When a equals b, both
    // lines act on the same bit.
    if (ignore) {
        ma &= ~bb;
        mb &= ~ba;
    } else {
        ma |= bb;
        mb |= ba;
    }
    if (PhysicsWorld* w = PhysicsWorld::Find())
        w->RefreshFilters();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    TC_CHECK_RETURN(a >= 0 && a <= 31 && b >= 0 && b <= 31, false,
                    "layer numbers are 0 to 31, not {} and {}", a, b);
    return !(g_layerMasks[static_cast<size_t>(a)] & (1u << b));
}

uint32_t Physics::CollisionMaskOf(int layer) {
    return g_layerMasks[static_cast<size_t>(layer & 31)];
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find())
        w->Flush();
}

void Physics::Simulate(float seconds) {
    // Uses Get, so a world is made when none exists yet.
    PhysicsWorld::Get().Step(seconds);
}

int Physics::RigidbodyCount() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->BodyCount() : 0;
}

int Physics::StaticColliderCount() {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w)
        return 0;
    // Colliders still pending have no record and would be missing from the count. Bodies need no
    // flush, because AddBody counts them at once.
    w->Flush();
    return w->StaticCount();
}

}  // namespace engine

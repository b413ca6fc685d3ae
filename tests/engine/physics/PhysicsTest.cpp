/*
 * Runs the physics engine on small scenes and compares the outcome with values worked out from the
 * geometry. Helpers build a walled area of static colliders and bodies of three shapes; the heap
 * fixture drops 222 of them and lets them settle before its tests cast rays, push or shake them.
 * The remaining tests build their own scene in a fresh world and check how colliders change
 * between static and moving, how transforms and bodies follow each other, and how layers,
 * constraints and mesh shapes behave. Counts and ray casts are often read with no frame in
 * between, so changes must take effect at once.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// With no Rigidbody added, the box counts as a static collider.
GameObject* MakeWall(const char* name, Vec3 pos, Vec3 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// A floor at y = 0 and four walls enclosing |x| < 3, |z| < 4.
void MakeArea() {
    // Boxes are centred on their position, so a face lies half the size away: the floor's top is
    // at -0.5 + 0.5 = 0 and the left wall's inner face at -3.5 + 0.5 = -3. The walls span y from 0
    // to 10, above the highest drop point of 8.
    MakeWall("Floor", {0, -0.5f, 0}, {20, 1, 20});
    MakeWall("Left", {-3.5f, 5, 0}, {1, 10, 10});
    MakeWall("Right", {3.5f, 5, 0}, {1, 10, 10});
    MakeWall("Bottom", {0, 5, -4.5f}, {8, 10, 1});
    MakeWall("Top", {0, 5, 4.5f}, {8, 10, 1});
}

// The shape cycles with kind: box, sphere, capsule. Box and sphere both reach 0.25 from their
// centre when upright, which is the resting height the tests expect. The collider is added before
// the Rigidbody, which then takes it over.
GameObject* MakeBody(int kind, Vec3 pos, float mass = 5, float drag = 1) {
    GameObject* go = GameObject::Create("Body");
    go->transform()->SetPosition(pos);
    switch (kind % 3) {
        case 0:
            go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
            break;
        case 1:
            go->AddComponent<SphereCollider>()->SetRadius(0.25f);
            break;
        default: {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(0.2f);
            c->SetHeight(0.6f);
        }
    }
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetDrag(drag);
    return go;
}

struct Heap {
    std::vector<GameObject*> bodies;
};

Heap DropHeap(int count, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    // The x and z ranges end 0.5 short of the walls, more than the half size of the shapes, so
    // nothing starts inside a wall. The fixed seed repeats the same heap on each run.
    std::uniform_real_distribution<float> rx(-2.5f, 2.5f), ry(3, 8), rz(-3.5f, 3.5f);
    Heap h;
    for (int i = 0; i < count; ++i) h.bodies.push_back(MakeBody(i, {rx(rng), ry(rng), rz(rng)}));
    return h;
}

class PhysicsHeap : public ::testing::Test {
protected:
    engine::testing::World world;
    Heap heap;
    void SetUp() override {
        MakeArea();
        // 222 bodies divide evenly into 74 of each shape.
        heap = DropHeap(222);
        world.Advance(20.0);
    }
    // Compares the centres, not the top surfaces. On a tie the earlier body wins, and an empty
    // heap would give null.
    GameObject* Highest() const {
        GameObject* top = nullptr;
        for (auto* b : heap.bodies)
            if (!top || b->transform()->position().y > top->transform()->position().y)
                top = b;
        return top;
    }
};

}  // namespace

TEST_F(PhysicsHeap, BodiesComeToRestInsideTheWalls) {
    EXPECT_EQ(Physics::RigidbodyCount(), 222);
    EXPECT_EQ(Physics::StaticColliderCount(), 5);
    int sleeping = 0;
    float fastest = 0;
    for (auto* b : heap.bodies) {
        Vec3 p = b->transform()->position();
        EXPECT_LT(std::abs(p.x), 3.0f) << "x " << p.x;
        EXPECT_LT(std::abs(p.z), 4.0f) << "z " << p.z;
        EXPECT_GT(p.y, 0.0f);
        // The bodies started between 3 and 8, so this bound also shows that the heap really came
        // down.
        EXPECT_LT(p.y, 4.0f);
        auto* rb = b->GetComponent<Rigidbody>();
        fastest = std::max(fastest, glm::length(rb->velocity()));
        if (rb->IsSleeping())
            ++sleeping;
    }
    EXPECT_LT(fastest, 0.2f);
    // Sleep is an optimisation; most of a settled heap should have reached it.
    EXPECT_GE(sleeping, 180) << "sleeping bodies";
}

TEST_F(PhysicsHeap, RayFromAbovePicksTheTopBodyAndHonoursLayerMasks) {
    GameObject* top = Highest();
    Vec3 p = top->transform()->position();
    // The start at 50 is far above the heap, and the direction has unit length, so the distance is
    // simply 50 minus the hit height.
    Ray down{{p.x, 50, p.z}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, 100, Physics::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject(), top);
    EXPECT_EQ(hit.rigidbody(), top->GetComponent<Rigidbody>());
    // The wide tolerance allows for a tilted or rounded top surface; a normal of 0.7 upwards would
    // still pass.
    EXPECT_NEAR(hit.normal.y, 1.0f, 0.3f);
    EXPECT_NEAR(hit.distance, 50 - hit.point.y, 1e-3f);
    EXPECT_GT(hit.point.y, p.y);

    // Out of the mask, the same ray goes past it.
    top->SetLayer(8);
    // The mask has all bits set but bit 8, the layer the top body was just given. This overload
    // takes the hit before the distance and mask, unlike the one above.
    ASSERT_TRUE(Physics::Raycast(down, hit, 100, ~(1u << 8)));
    EXPECT_NE(hit.gameObject(), top);
    // The other centres lie no higher than p.y, so whatever is hit next can rise above it only by
    // part of its own size.
    EXPECT_LT(hit.point.y, p.y + 0.3f);
    // Too short to reach anything.
    EXPECT_FALSE(Physics::Raycast(down, hit, 10));

    auto all = Physics::RaycastAll(down, 100, Layers::kEverything);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.front().gameObject(), top);
    // Hits must come sorted from near to far, which puts the floor last.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);
    EXPECT_EQ(all.back().gameObject()->GetName(), "Floor");
}

TEST_F(PhysicsHeap, ImpulseMovesARestingBody) {
    GameObject* top = Highest();
    auto* rb = top->GetComponent<Rigidbody>();
    float y0 = top->transform()->position().y;
    rb->AddForce({0, 50, 0}, ForceMode::Impulse);
    // No frame has run since the push, so the wake-up and the new velocity must be visible
    // immediately. The speed is impulse over mass, 50 / 5 = 10.
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_NEAR(rb->velocity().y, 50.0f / 5.0f, 0.5f);  // mass 5
    world.RunFrames(6);
    EXPECT_GT(top->transform()->position().y, y0 + 0.5f);
}

TEST_F(PhysicsHeap, ShakeThrowsTheHeapAndItSettlesAgain) {
    std::mt19937 rng(3);
    // With mass 5, a sideways impulse of up to 80 adds a speed of up to 16 along an axis, plus 10
    // upwards. That is a hard test of whether bodies pass through the walls.
    std::uniform_int_distribution<int> r(-80, 79);
    for (auto* b : heap.bodies)
        b->GetComponent<Rigidbody>()->AddForce(Vec3(r(rng), 50, r(rng)), ForceMode::Impulse);
    world.Advance(20.0);
    for (auto* b : heap.bodies) {
        Vec3 p = b->transform()->position();
        // ASSERT stops at the first escaped body instead of reporting a whole heap of them.
        ASSERT_LT(std::abs(p.x), 3.0f);
        ASSERT_LT(std::abs(p.z), 4.0f);
        ASSERT_GT(p.y, 0.0f);
    }
}

TEST(Physics, DestroyingABodyRemovesItAtOnce) {
    engine::testing::World world;
    MakeArea();
    // A box 0.5 high placed at y = 0.25 already touches the floor, so no settling time is needed.
    GameObject* a = MakeBody(0, {0, 0.25f, 0});
    GameObject* b = MakeBody(0, {1, 0.25f, 1});
    world.RunFrames(2);
    ASSERT_EQ(Physics::RigidbodyCount(), 2);

    // Removing only the body leaves a static collider where it was.
    DestroyImmediate(a->GetComponent<Rigidbody>());
    EXPECT_EQ(Physics::RigidbodyCount(), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject(), a);
    // The ray still finds the node through its collider, but there is no body left to report.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    a->transform()->SetPosition({0, 3, 0});
    world.RunFrames(30);
    EXPECT_FLOAT_EQ(a->transform()->position().y, 3.0f);  // static now: it does not fall

    // Destroying the node takes its collider out of ray casts at once.
    DestroyImmediate(b);
    EXPECT_EQ(Physics::RigidbodyCount(), 0);
    ASSERT_TRUE(Physics::Raycast({{1, 10, 1}, {0, -1, 0}}, hit));
    // Nothing stands at x = 1, z = 1 any more, so the same column now reaches the floor.
    EXPECT_EQ(hit.gameObject()->GetName(), "Floor");

    // A deferred destroy lands at the end of the frame.
    GameObject* c = MakeBody(0, {-1, 0.25f, -1});
    EXPECT_EQ(Physics::RigidbodyCount(), 1);
    Destroy(c);
    // Unlike DestroyImmediate, Destroy needs the frame to finish before the count drops.
    world.RunFrames(1);
    EXPECT_EQ(Physics::RigidbodyCount(), 0);
}

TEST(Physics, BodyAddedAtRunTimeFallsAndTransformsDriveBodies) {
    engine::testing::World world;
    MakeArea();
    GameObject* go = GameObject::Create("Item");
    go->transform()->SetPosition({0, 5, 0});
    go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    world.RunFrames(10);
    // Five from the area plus the item, which has a collider but no body yet and therefore hangs
    // in the air.
    EXPECT_EQ(Physics::StaticColliderCount(), 6);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 5.0f);

    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(5);
    rb->SetDrag(1);
    // Adding the Rigidbody moves the existing collider from the static set to the body, so the
    // count falls from 6 back to 5.
    EXPECT_EQ(Physics::StaticColliderCount(), 5);
    EXPECT_EQ(rb->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    world.Advance(4.0);
    // Half the box's height of 0.5, so it rests on the floor at y = 0.
    EXPECT_NEAR(go->transform()->position().y, 0.25f, 0.05f);

    // Code moving the transform teleports the body; the body then carries on from there.
    go->transform()->SetPosition({1, 2, 1});
    world.RunFrames(1);
    // Being already below 2 after one frame shows that the body falls from the new place and was
    // not pulled back to the old one.
    EXPECT_LT(go->transform()->position().y, 2.0f);
    EXPECT_NEAR(go->transform()->position().x, 1.0f, 0.01f);
    world.Advance(3.0);
    EXPECT_NEAR(go->transform()->position().y, 0.25f, 0.05f);

    // A static collider moved by code is found at its new place.
    GameObject* floor = GameObject::Find("Floor");
    floor->transform()->SetPosition({0, -3.5f, 0});
    RaycastHit hit;
    // No frame runs between the move and the cast. The column at -2, -2 is clear of the item at 1,
    // 1, and the floor's top is now at -3.5 + 0.5 = -3.
    ASSERT_TRUE(Physics::Raycast({{-2, 10, -2}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject(), floor);
    EXPECT_NEAR(hit.point.y, -3.0f, 1e-3f);
}

TEST(Physics, GravityDragKinematicAndLayerCollisions) {
    engine::testing::World world;
    MakeArea();
    // Mass 1 and no drag: with gravity off as well, a speed of 1 for one second must move it
    // exactly one unit along x and leave its height alone.
    GameObject* floating = MakeBody(1, {0, 2, 0}, 1, 0);
    auto* frb = floating->GetComponent<Rigidbody>();
    frb->SetUseGravity(false);
    frb->SetVelocity({1, 0, 0});
    world.Advance(1.0);
    EXPECT_NEAR(floating->transform()->position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(floating->transform()->position().x, 1.0f, 0.05f);

    frb->SetDrag(2);
    frb->SetVelocity({1, 0, 0});
    world.Advance(1.0);
    EXPECT_LT(frb->velocity().x, 0.5f);  // about 1 / (1 + 2 * 0.02)^50 = 0.14
    // The lower bound matters too: drag should slow the body gradually, not stop it dead.
    EXPECT_GT(frb->velocity().x, 0.05f);

    // A kinematic body is moved only by its transform.
    GameObject* kin = MakeBody(0, {-2, 3, 0});
    kin->GetComponent<Rigidbody>()->SetIsKinematic(true);
    world.Advance(1.0);
    // Gravity was never switched off for this body, so staying at 3 is due to the kinematic flag
    // alone.
    EXPECT_FLOAT_EQ(kin->transform()->position().y, 3.0f);

    // Layer 9 ignores layer 8: a body on 8 falls through a floor on 9.
    Physics::IgnoreLayerCollision(8, 9);
    GameObject::Find("Floor")->SetLayer(9);
    GameObject* ghost = MakeBody(0, {2, 1, 2});
    ghost->SetLayer(8);
    // The control: same shape and height, but not on layer 8, so it must land on the floor that
    // the ghost falls through.
    GameObject* solid = MakeBody(0, {-2, 1, 2});
    world.Advance(2.0);
    EXPECT_LT(ghost->transform()->position().y, -2.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.25f, 0.05f);
    // Asked with the layers swapped, since the rule holds for the pair and not for an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Physics::IgnoreLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

TEST(Physics, ConstraintsAndCompoundShapes) {
    engine::testing::World world;
    MakeArea();
    // A body whose collider sits on a child and off-centre: one body, the ray names the child.
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition({0, 3, 0});
    GameObject* part = GameObject::Create("Part", root->transform());
    part->transform()->SetLocalPosition({1, 0, 0});
    part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto* rb = root->AddComponent<Rigidbody>();
    // With rotation frozen too, the off-centre collider cannot tip the body over when it lands.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation |
                       RigidbodyConstraints::FreezePositionX);
    EXPECT_EQ(Physics::RigidbodyCount(), 1);
    // The child's collider belongs to the parent's body, so it is not counted as a static one.
    EXPECT_EQ(Physics::StaticColliderCount(), 5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{1, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject(), part);
    EXPECT_EQ(hit.rigidbody(), rb);
    // The push is along the frozen axis only, so x must still be 0 after the body has fallen.
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    world.Advance(3.0);
    EXPECT_NEAR(root->transform()->position().x, 0.0f, 1e-4f);
    // The part sits at the root's height, so its own half size of 0.25 is the resting height.
    EXPECT_NEAR(part->transform()->position().y, 0.25f, 0.05f);
    // A quaternion with w near 1 is no rotation.
    EXPECT_NEAR(root->transform()->rotation().w, 1.0f, 1e-4f);
}

// The kinds' layout: the only collider sits on a turned child, off its centre. The body takes
// the collider's own shape at the child's pose; the node's pose reads back through it.
TEST(Physics, LoneColliderOnATurnedChildRestsOnItsFaceAndReportsTheNodesPose) {
    engine::testing::World world;
    MakeArea();
    GameObject* root = GameObject::Create("Kind");
    root->transform()->SetPosition({0.3f, 2, -0.2f});
    root->transform()->SetEulerAngles({0, 30, 0});
    GameObject* model = GameObject::Create("Model", root->transform());
    // The quarter turn about x lays the box's local y axis flat and stands its local z axis
    // upright. The centre offset of 0.2 along local y therefore shifts the box sideways and not
    // up.
    model->transform()->SetLocalEulerAngles({-90, 0, 0});
    auto* box = model->AddComponent<BoxCollider>();
    box->SetSize({0.3f, 1.0f, 0.5f});  // after the turn: 0.3 across, 1.0 deep, 0.5 tall
    box->SetCenter({0, 0.2f, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    world.Advance(3.0);
    EXPECT_TRUE(rb->IsSleeping());
    // The collider's centre, not the node's origin, is what must end half the height of 0.5 above
    // the floor.
    Vec3 centre = model->transform()->TransformPoint(box->center());
    EXPECT_NEAR(centre.y, 0.25f, 0.03f)
        << "it lands flat as it fell: its centre half its height up";
    // The body must report the root's pose, although its shape sits at the turned and offset
    // child.
    EXPECT_NEAR(rb->position().x, root->transform()->position().x, 1e-4f);
    EXPECT_NEAR(rb->position().y, root->transform()->position().y, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(rb->rotation(), root->transform()->rotation())), 1.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{centre.x, 10, centre.z}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject(), model);
    // The top face is at 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 0.03f);
}

TEST(Physics, NonConvexMeshIsStaticTrianglesAndConvexHullsMove) {
    engine::testing::World world;
    // A floor made of two triangles.
    GameObject* ground = GameObject::Create("Ground");
    auto* mc = ground->AddComponent<MeshCollider>();
    // The indices 0 1 2 and 0 2 3 split a 10 by 10 square along one diagonal. Both triangles have
    // the same winding, so their normals point the same way, up.
    mc->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    GameObject* rock = GameObject::Create("Rock");
    rock->transform()->SetPosition({0, 2, 0});
    auto* hull = rock->AddComponent<MeshCollider>();
    hull->SetConvex(true);
    std::vector<Vec3> points{
        {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.5f, 0}};
    // Only points are given here, four corners of a tetrahedron; a convex hull needs no triangle
    // list.
    hull->SetMesh(points);
    auto* rb = rock->AddComponent<Rigidbody>();
    world.Advance(4.0);
    // Whatever face it settled on, it lies on the triangles, not through them.
    float lowest = 1e9f;
    // Taking the lowest transformed corner makes the check independent of which way the rock
    // rolled.
    for (Vec3 p : points) lowest = std::min(lowest, rock->transform()->TransformPoint(p).y);
    EXPECT_NEAR(lowest, 0.0f, 0.06f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

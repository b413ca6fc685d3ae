#include <gtest/gtest.h>

#include "engine/camerarig/MixingCamera.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(CameraRig, VirtualCamerasFrameTheirTargetAndTheMixerBlendsThemIntoTheCamera) {
    engine::testing::World world;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    GameObject* target = GameObject::Create("Follow");
    target->transform()->SetPosition({1, 0, 2});

    GameObject* rig = GameObject::Create("Rig");
    auto* mixer = rig->AddComponent<MixingCamera>();
    GameObject* a = GameObject::Create("Top", rig->transform());
    auto* top = a->AddComponent<VirtualCamera>();
    a->transform()->SetRotation(math::Euler(90, 0, 0));  // looking down
    top->SetFollow(target->transform());
    top->SetCameraDistance(10);
    top->SetFieldOfView(40);
    GameObject* b = GameObject::Create("Front", rig->transform());
    auto* front = b->AddComponent<VirtualCamera>();
    front->SetFollow(target->transform());
    front->SetCameraDistance(4);
    front->SetFieldOfView(60);

    // Default weights: the first child only.
    EXPECT_FLOAT_EQ(mixer->GetWeight(top), 1.0f);
    EXPECT_FLOAT_EQ(mixer->GetWeight(front), 0.0f);
    world.RunFrames(1);
    ExpectVec(a->transform()->position(), {1, 10, 2});
    ExpectVec(b->transform()->position(), {1, 0, -2});
    ExpectVec(cam->transform()->position(), {1, 10, 2});
    ExpectVec(cam->transform()->forward(), {0, -1, 0});
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->fieldOfView(), 40.0f);

    // Framing distance and the follow target are read every frame.
    top->SetCameraDistance(20);
    target->transform()->SetPosition({0, 0, 0});
    world.RunFrames(1);
    ExpectVec(cam->transform()->position(), {0, 20, 0});

    // Equal weights: halfway in position and field of view, rotation halfway (45 degrees down).
    mixer->SetWeight(front, 1.0f);
    world.RunFrames(1);
    ExpectVec(cam->transform()->position(), {0, 10, -2});
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->fieldOfView(), 50.0f);
    Vec3 fwd = cam->transform()->forward();
    EXPECT_NEAR(std::atan2(-fwd.y, fwd.z) * math::kRad2Deg, 45.0f, 0.1f);

    // A virtual camera turned by code keeps its framing about the target.
    mixer->SetWeight(top, 0.0f);
    b->transform()->SetLocalRotation(math::AngleAxis(90, {0, 1, 0}) *
                                     b->transform()->localRotation());
    world.RunFrames(1);
    ExpectVec(cam->transform()->position(), {-4, 0, 0});

    // No weight at all leaves the camera where it was.
    mixer->SetWeight(front, 0.0f);
    cam->transform()->SetPosition({7, 7, 7});
    world.RunFrames(1);
    ExpectVec(cam->transform()->position(), {7, 7, 7});
}

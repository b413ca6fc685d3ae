/*
 * Turns touches into camera movement in two steps per frame. Update reads pinch and twist and
 * changes the virtual camera's distance and rotation; LateUpdate pans the followed object, but
 * just in frames without a pinch, which it learns from the scale Update stored. Both steps depend
 * on Weight, so the rig rests while its virtual camera is not in the mix. LateUpdate also keeps
 * the sub camera's angles equal to the main camera's.
 */
#include "gameplay/CameraManager.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/camerarig/MixingCamera.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/touch/TouchInput.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"

namespace game {

using namespace engine;
using namespace engine::touch;

namespace {
Ref<CameraManager> g_oInstance;

// The result points at the input system's own finger records, so it is fetched anew for each use
// and not kept between frames.
std::vector<const TouchFinger*> Fingers(bool ignoreGui) {
    std::vector<const TouchFinger*> out;
    for (const TouchFinger& f : TouchInput::Fingers())
        if (!(ignoreGui && f.startedOverGui))
            out.push_back(&f);
    return out;
}

// The share of a value kept after `dt` seconds of exponential easing at rate `damping`.
float DampFactor(float damping, float dt) {
    // The share covered in this step: rate 10 over 0.1 s gives 1 - e^-1, about 0.63. A rate of
    // zero or less gives 1, the whole way at once.
    return damping > 0 ? 1.0f - std::exp(-damping * dt) : 1.0f;
}
}  // namespace

CameraManager* CameraManager::Instance() {
    // Null until a manager has woken; a later one takes the place of an earlier one.
    return g_oInstance.Get();
}

void CameraManager::Awake() {
    g_oInstance = Ref<CameraManager>(this);
    m_oMixingCamera = Ref<MixingCamera>(GetComponent<MixingCamera>());
}

float CameraManager::Weight() const {
    MixingCamera* mix = m_oMixingCamera.Get();
    VirtualCamera* cam = m_oVCamera.Get();
    // A missing mixer or virtual camera counts as zero weight, which switches the rig off without
    // an error.
    return mix && cam ? mix->GetWeight(cam) : 0;
}

void CameraManager::Update() {
    if (Weight() <= 0)
        return;
    auto fingers = Fingers(m_bIgnoreStartedOverGui);
    m_fPinchScale = TouchInput::GetPinchScale(fingers, 0.1f);
    m_fPinchDegrees = TouchInput::GetTwistDegrees(fingers);
    RotationView(m_fPinchDegrees);
    ScaleView(m_fPinchScale);
}

void CameraManager::ScaleView(float scale) {
    VirtualCamera* cam = m_oVCamera.Get();
    if (scale == 1 || !cam)
        return;
    // At speed 20 a scale of 1.2 changes the distance by (1 - 1.2) * 20 = -4, so 30 becomes 26.
    // The upper limit is applied last and wins if the two limits are crossed.
    float d = cam->cameraDistance() + (1 - scale) * m_fScaleSpeed;
    cam->SetCameraDistance(std::min(std::max(d, m_fScaleMin), m_fScaleMax));
}

void CameraManager::RotationView(float degrees) {
    if (degrees != 0) {
        // While the fingers twist, the whole angle is applied in this frame, without easing.
        Rotate(degrees);
        return;
    }
    float k = DampFactor(m_fRotationDamping, Time::deltaTime());
    m_qRemainingRotation = glm::slerp(m_qRemainingRotation, Quat(1, 0, 0, 0), k);
    // The eased remainder of a twist keeps turning the camera a little after the fingers stop.
    if (VirtualCamera* cam = m_oVCamera.Get())
        cam->transform()->SetLocalRotation(cam->transform()->localRotation() *
                                           glm::slerp(Quat(1, 0, 0, 0), m_qRemainingRotation, k));
}

void CameraManager::Rotate(float twistDegrees) {
    VirtualCamera* cam = m_oVCamera.Get();
    if (!cam || !Camera::main()) {
        log::Error(
            "Failed to find camera. Either tag your cameras MainCamera, or set one in this "
            "component.");
        return;
    }
    Transform* follow = m_oFollowObj.Get();
    Vec3 axisWorld = follow ? follow->up() : Vec3(0, 1, 0);
    // The new turn is multiplied on the right, so it acts in the camera's own frame. The up axis
    // must therefore be brought into that frame first, or a tilted camera would roll instead of
    // circling the upright axis.
    Vec3 axis = cam->transform()->InverseTransformDirection(axisWorld);
    cam->transform()->SetLocalRotation(
        cam->transform()->localRotation() *
        glm::angleAxis(glm::radians(twistDegrees), glm::normalize(axis)));
}

void CameraManager::LateUpdate() {
    if (Weight() > 0 && m_fPinchScale == 1)
        MoveCamera();
    // Back to "no pinch", so a pinch holds off panning for its own frame only.
    m_fPinchScale = 1;
    if (Camera* main = Camera::main()) {
        uint64_t v = main->transform()->Version();
        if (v != m_iMainVersion) {
            m_iMainVersion = v;
            if (Camera* sub = m_OSubCamera.Get())
                sub->transform()->SetEulerAngles(main->transform()->eulerAngles());
        }
    }
}

void CameraManager::MoveCamera() {
    Transform* follow = m_oFollowObj.Get();
    Camera* cam = Camera::main();
    if (!follow || !cam)
        return;
    auto fingers = Fingers(m_bIgnoreStartedOverGui);
    float dt = Time::deltaTime();
    if (!fingers.empty()) {
        // Both touch centres are projected at the followed object's depth, so the drag is measured
        // in world units at that object, near or far.
        float depth = cam->WorldToScreenPoint(follow->position()).z;
        Vec3 last = cam->ScreenToWorldPoint(Vec3(TouchInput::GetLastScreenCenter(fingers), depth));
        Vec3 now = cam->ScreenToWorldPoint(Vec3(TouchInput::GetScreenCenter(fingers), depth));
        Vec3 pan = (now - last) * m_fSensitivity;
        pan.y = 0;
        float len = glm::length(pan);
        // Limits one frame's pan to 2 units: (3, 0, 4) has length 5 and becomes (1.2, 0, 1.6).
        if (len > 2)
            pan *= 2 / len;
        // A real drag ends the move begun by FightStart, which would otherwise go on pulling the
        // object; smaller jitter leaves it running.
        if (glm::length(pan) > 0.1f)
            m_Animal.Kill();
        Vec3 before = follow->localPosition();
        follow->SetPosition(follow->position() - pan);
        remainingDelta += follow->localPosition() - before;
    }
    Vec3 previous = remainingDelta;
    Vec3 eased = remainingDelta * (1 - DampFactor(m_fDamping, dt));
    follow->SetLocalPosition(follow->localPosition() - (remainingDelta - eased));
    remainingDelta = eased;
    if (fingers.empty() && inertia > 0 && m_fDamping > 0)
        remainingDelta = glm::mix(remainingDelta, previous, inertia);
}

void CameraManager::FightStart() {
    Transform* follow = m_oFollowObj.Get();
    Transform* center = m_oCenterObj.Get();
    // The handle is kept so that MoveCamera can stop the move when the player drags.
    if (follow && center)
        m_Animal = tweening::Move(follow, center->position(), 6);
}

void CameraManager::Reflect(FieldVisitor& v) {
    v.Visit("m_oCenterObj", m_oCenterObj);
    v.Visit("m_oFollowObj", m_oFollowObj);
    v.Visit("m_oVCamera", m_oVCamera);
    v.Visit("m_OSubCamera", m_OSubCamera);
    v.Visit("m_fSensitivity", m_fSensitivity);
    v.Visit("m_fDamping", m_fDamping);
    v.Visit("m_fScaleSpeed", m_fScaleSpeed);
    v.Visit("m_fScaleMin", m_fScaleMin);
    v.Visit("m_fScaleMax", m_fScaleMax);
    v.Visit("m_fRotationDamping", m_fRotationDamping);
    v.Visit("inertia", inertia);
}

}  // namespace game

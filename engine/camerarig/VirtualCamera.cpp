/*
 * Places a camera node relative to up to two targets. The node's own transform is the state:
 * UpdateState() writes it and the state getters read it back, so code that turns the node directly
 * affects the next placement.
 */
#include "engine/camerarig/VirtualCamera.h"

#include "engine/camerarig/CameraRig.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace engine {

Transform* VirtualCamera::follow() const {
    return m_oFollow.Get();
}
void VirtualCamera::SetFollow(Transform* t) {
    m_oFollow = Ref<Transform>(t);
}
Transform* VirtualCamera::lookAt() const {
    return m_oLookAt.Get();
}
void VirtualCamera::SetLookAt(Transform* t) {
    m_oLookAt = Ref<Transform>(t);
}

// Turns before moving, because the follow step backs off along the forward direction that the turn
// has just set.
void VirtualCamera::UpdateState() {
    Transform* tf = transform();
    if (Transform* target = m_oLookAt.Get()) {
        Vec3 from = tf->position();
        // With the target at practically the same point there is no direction to look in, so the
        // rotation is kept.
        if (glm::length(target->position() - from) > 1e-5f)
            tf->LookAt(target->position());
    }
    if (Transform* f = m_oFollow.Get()) {
        Vec3 focus = f->position() + m_vFollowOffset;
        // With the focus at the origin, forward (0, 0, 1) and distance 10, the node lands at (0,
        // 0, -10).
        tf->SetPosition(focus - tf->forward() * m_fCameraDistance);
    }
}

Vec3 VirtualCamera::statePosition() const {
    return transform()->position();
}
Quat VirtualCamera::stateRotation() const {
    return transform()->rotation();
}

void VirtualCamera::OnEnable() {
    // Enabling is what enters the camera in the rig's per-frame pass.
    CameraRig::Track(this);
}

void VirtualCamera::Reflect(FieldVisitor& v) {
    v.Visit("m_oFollow", m_oFollow);
    v.Visit("m_oLookAt", m_oLookAt);
    v.Visit("m_fCameraDistance", m_fCameraDistance);
    v.Visit("m_vFollowOffset", m_vFollowOffset);
    v.Visit("m_fFieldOfView", m_fFieldOfView);
    v.Visit("m_iPriority", m_iPriority);
}

}  // namespace engine

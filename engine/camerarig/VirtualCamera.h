#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform;

// A camera pose that a mixing camera blends into the real camera. Each frame, after the late
// updates, it places its own node: at the follow target (plus the follow offset) backed off
// along its own forward by the framing distance, turned towards the look-at target when it has
// one. Its rotation is otherwise its own (code may turn it). Without a follow target it stays
// where it is.
class VirtualCamera : public Component {
    TC_COMPONENT(VirtualCamera)
public:
    Transform* follow() const;
    void SetFollow(Transform* t);
    Transform* lookAt() const;
    void SetLookAt(Transform* t);
    float cameraDistance() const { return m_fCameraDistance; }
    void SetCameraDistance(float d) { m_fCameraDistance = d; }
    Vec3 followOffset() const { return m_vFollowOffset; }
    void SetFollowOffset(Vec3 o) { m_vFollowOffset = o; }
    float fieldOfView() const { return m_fFieldOfView; }
    void SetFieldOfView(float f) { m_fFieldOfView = f; }
    int priority() const { return m_iPriority; }
    void SetPriority(int p) { m_iPriority = p; }

    // Places the node now (the rig does this every frame).
    void UpdateState();
    Vec3 statePosition() const;
    Quat stateRotation() const;

    void Reflect(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    Ref<Transform> m_oFollow;
    Ref<Transform> m_oLookAt;
    float m_fCameraDistance = 10;
    Vec3 m_vFollowOffset{0, 0, 0};
    float m_fFieldOfView = 60;
    int m_iPriority = 10;
};

}  // namespace engine

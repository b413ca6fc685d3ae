#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tweening/Tween.h"

namespace engine {
class Camera;
class MixingCamera;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

// A touch-driven camera rig: pinch to frame closer or further, twist to turn, drag to pan the
// followed object over the ground. Acts only while its virtual camera has weight in the mix.
class CameraManager : public engine::Component {
    TC_COMPONENT(CameraManager)
public:
    engine::Ref<engine::Transform> m_oCenterObj, m_oFollowObj;
    engine::Ref<engine::VirtualCamera> m_oVCamera;
    engine::Ref<engine::Camera> m_OSubCamera;
    float m_fSensitivity = 5, m_fDamping = 10, m_fScaleSpeed = 20, m_fScaleMin = 5,
          m_fScaleMax = 70;
    float m_fRotationDamping = 10;
    float inertia = 0;
    engine::Vec3 remainingDelta{0, 0, 0};
    bool m_bIgnoreStartedOverGui = true;
    float m_fPinchScale = 1, m_fPinchDegrees = 0;
    engine::Quat m_qRemainingRotation{1, 0, 0, 0};
    engine::Ref<engine::MixingCamera> m_oMixingCamera;
    engine::tweening::Tween m_Animal;

    static CameraManager* Instance();

    void ScaleView(float scale);
    void RotationView(float degrees);
    virtual void Rotate(float twistDegrees);
    void MoveCamera();
    void FightStart();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    float Weight() const;
    uint64_t m_iMainVersion = 0;
};

}  // namespace game

#pragma once

#include "engine/math/Math.h"
#include "framework/tween/AnimalComponent.h"

namespace tween {

// Turns its object from the rotation of the start angles to that of the end angles (Euler
// degrees) along the shortest arc; overshooting curves carry on past the ends.
class RotationAnimmal : public AnimalComponent {
    TC_COMPONENT(RotationAnimmal)

public:
    void SetRotate(engine::Quat rotation);

    AnimalBase& SetCurrentAction(AnimalBase::ValueAction action, bool reset) override;
    void Reflect(engine::FieldVisitor& v) override;

    bool m_bIsLocal = false;
    engine::Vec3 m_v3StartAngle{0, 0, 0};
    engine::Vec3 m_v3EndAngle{0, 0, 0};

protected:
    void Start() override;

private:
    void ApplyValue(float v);
};

}  // namespace tween

/*
 * Turns an object between two sets of Euler angles: Start shows the first, and ApplyValue
 * interpolates between them as quaternions and hands the result to SetRotate.
 */
#include "framework/tween/RotationAnimmal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace tween {

void RotationAnimmal::SetRotate(engine::Quat rotation) {
    auto* t = transform();
    if (!t)
        return;
    if (m_bIsLocal)
        t->SetLocalRotation(rotation);
    else
        t->SetRotation(rotation);
}

void RotationAnimmal::Start() {
    SetRotate(engine::math::Euler(m_v3StartAngle));
    AnimalComponent::Start();
}

AnimalBase& RotationAnimmal::SetCurrentAction(AnimalBase::ValueAction action, bool reset) {
    if (!action) {
        action = WhileAlive<&RotationAnimmal::ApplyValue>(this);
    }
    return AnimalComponent::SetCurrentAction(std::move(action), reset);
}

void RotationAnimmal::ApplyValue(float v) {
    // Built anew for each value, so angles changed during a run take effect at once.
    engine::Quat from = engine::math::Euler(m_v3StartAngle);
    engine::Quat to = engine::math::Euler(m_v3EndAngle);
    if (m_oAnimal && m_oAnimal->m_bIsReversal)
        std::swap(from, to);
    // slerp takes the shorter arc: from 0 to 270 degrees about one axis it turns 90 degrees
    // backwards, and from 0 to 360 it does not turn. Normalizing removes any drift from unit
    // length.
    SetRotate(glm::normalize(glm::slerp(from, to, v)));
}

void RotationAnimmal::Reflect(engine::FieldVisitor& v) {
    AnimalComponent::Reflect(v);
    v.Visit("m_bIsLocal", m_bIsLocal);
    v.Visit("m_v3StartAngle", m_v3StartAngle);
    v.Visit("m_v3EndAngle", m_v3EndAngle);
}

}  // namespace tween

#pragma once

#include "engine/math/Math.h"
#include "framework/tween/AnimalComponent.h"

namespace tween {

// Moves its object: the anchored 3D position of an interface element, or the local or the
// world position.
class PositionAnimal : public AnimalComponent {
    TC_COMPONENT(PositionAnimal)

public:
    engine::Vec3 Position() const;
    void SetPosition(engine::Vec3 position);

    AnimalBase& SetCurrentAction(AnimalBase::ValueAction action, bool reset) override;
    void Reflect(engine::FieldVisitor& v) override;

    bool m_bIsLocal = true;
    bool m_bIsRectPosition = false;
    engine::Vec3 m_v3StartPosition{0, 0, 0};
    engine::Vec3 m_v3EndPosition{0, 0, 0};
    engine::Vec3 m_v3Offset{0, 0, 0};

protected:
    void Start() override;

private:
    void ApplyValue(float v);
};

}  // namespace tween

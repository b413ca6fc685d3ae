#pragma once

#include "engine/math/Math.h"
#include "framework/tween/AnimalComponent.h"

namespace tween {

// Scales its object, or sizes an interface element (width and height; z is ignored).
class ScaleAnimal : public AnimalComponent {
    TC_COMPONENT(ScaleAnimal)

public:
    engine::Vec3 Size() const;
    void SetSize(engine::Vec3 size);

    AnimalBase& SetCurrentAction(AnimalBase::ValueAction action, bool reset) override;
    void Reflect(engine::FieldVisitor& v) override;

    bool m_bIsSizeDelta = false;
    engine::Vec3 m_v3StartSize{0, 0, 0};
    engine::Vec3 m_v3EndSize{0, 0, 0};
    engine::Vec3 m_v3Offset{0, 0, 0};

protected:
    void Start() override;

private:
    void ApplyValue(float v);
};

}  // namespace tween

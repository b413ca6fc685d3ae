#pragma once

#include "engine/ui/Canvas.h"
#include "framework/tween/AnimalComponent.h"

namespace tween {

// Fades the canvas group of its object (and so everything below it).
class AlphaAnimal : public AnimalComponent {
    TC_COMPONENT(AlphaAnimal)

public:
    void SetAlpha(float alpha);

    void init() override;
    AnimalBase& SetCurrentAction(AnimalBase::ValueAction action, bool reset) override;
    void Reflect(engine::FieldVisitor& v) override;

    float m_fStartAlpha = 0;
    float m_fEndAlpha = 1;
    float m_fOffsetAlpha = 1;
    engine::Ref<engine::CanvasGroup> m_oCanvasGroup;

protected:
    void Start() override;

private:
    void ApplyValue(float v);
};

}  // namespace tween

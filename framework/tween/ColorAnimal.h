#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "framework/tween/AnimalComponent.h"

namespace tween {

// Recolours the interface graphic of its object and the material of its mesh renderer,
// whichever of the two it has (RGBA, component-wise).
class ColorAnimal : public AnimalComponent {
    TC_COMPONENT(ColorAnimal)

public:
    void SetColor(engine::Color color);

    void init() override;
    AnimalBase& SetCurrentAction(AnimalBase::ValueAction action, bool reset) override;
    void Reflect(engine::FieldVisitor& v) override;

    engine::Color m_cStartColor = engine::Color::White();
    engine::Color m_cEndColor = engine::Color::White();
    engine::Color m_cOffsetColor = engine::Color::Clear();
    engine::Color m_cGetColor = engine::Color::White();
    engine::Ref<engine::Graphic> m_oGrahic;
    // The renderer's own copy, so that other objects sharing the material keep their colour.
    std::shared_ptr<engine::Material> m_oMaterail;

protected:
    void Start() override;

private:
    void FindTargets();
    void ApplyValue(float v);
};

}  // namespace tween

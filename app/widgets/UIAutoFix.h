#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

enum class AnchorPreSet { MIDDLE = 0, TOP = 1, BUTTOM = 2 };

struct UIAdapt {
    AnchorPreSet uiPosition = AnchorPreSet::MIDDLE;
    engine::Ref<engine::Transform> transform;
    float moveDistance = 100;
    bool enableAdaptHeight = false;
    float adaptHeight = 0;
    void Reflect(engine::FieldVisitor& v);
};

// Moves the listed elements on screens taller than the 1280:720 design, once, when created.
class UIAutoFix : public engine::Component {
    TC_COMPONENT(UIAutoFix)
public:
    std::vector<UIAdapt> UIAdaptList;
    float devHeigth = 1280;
    float devWidgth = 720;

    // Whether a screen of that size gets the adjustment.
    bool Applies(int screenWidth, int screenHeight) const;
    void Apply(int screenWidth, int screenHeight);
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

// Adds the widget component types to the registry.
void RegisterWidgetComponents();

}  // namespace game

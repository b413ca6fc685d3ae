#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
class Image;
}  // namespace engine

namespace game {

// A clockwise spinner for an interface image. The most recently started one spins.
class Rotatetotate : public engine::Component {
    TC_COMPONENT(Rotatetotate)
public:
    engine::Ref<engine::RectTransform> rectComponent;
    engine::Ref<engine::Image> imageComp;
    bool up = false;
    float rotateSpeed = 200;
    static Rotatetotate* mInstance();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game

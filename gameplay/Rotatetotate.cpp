/*
 * Turns an interface image a little on each fixed step. Start puts the component into one slot for
 * the whole program, and FixedUpdate turns what that slot holds, which need not be its own object.
 */
#include "gameplay/Rotatetotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

namespace game {

using namespace engine;

namespace {
Ref<Rotatetotate> g_oSpinner;
}

Rotatetotate* Rotatetotate::mInstance() {
    return g_oSpinner.Get();
}

void Rotatetotate::Start() {
    g_oSpinner = Ref<Rotatetotate>(this);
    rectComponent = Ref<RectTransform>(gameObject()->rectTransform());
    imageComp = Ref<Image>(GetComponent<Image>());
}

void Rotatetotate::FixedUpdate() {
    Rotatetotate* spinner = mInstance();
    if (!spinner)
        return;
    // Negative z is clockwise on screen: the default speed of 200 and a step of 0.02 s give -4.
    if (RectTransform* rt = spinner->rectComponent.Get())
        rt->Rotate(Vec3(0, 0, -spinner->rotateSpeed * Time::deltaTime()));
}

void Rotatetotate::Reflect(FieldVisitor& v) {
    v.Visit("up", up);
    v.Visit("rotateSpeed", rotateSpeed);
}

}  // namespace game

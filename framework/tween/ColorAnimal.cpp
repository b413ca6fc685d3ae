/*
 * Blends linearly between two colours: Start stores end minus start as the offset and shows the
 * start colour, then ApplyValue turns each progress value into a colour that SetColor writes to
 * the targets found by FindTargets. The offset is not refreshed when the colours change later, so
 * set both before Start.
 */
#include "framework/tween/ColorAnimal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/MeshRenderer.h"

namespace tween {
namespace {
engine::Color Add(engine::Color a, engine::Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
// Components are not clamped: an offset must be able to go negative, as from 1 to 0.25, which
// gives -0.75.
engine::Color Sub(engine::Color a, engine::Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
engine::Color Scale(engine::Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}
}  // namespace

void ColorAnimal::SetColor(engine::Color color) {
    m_cGetColor = color;
    if (auto* graphic = m_oGrahic.Get())
        graphic->SetColor(color);
    if (m_oMaterail)
        m_oMaterail->color = color;
}

void ColorAnimal::FindTargets() {
    m_oGrahic = GetComponent<engine::Graphic>();
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        m_oMaterail = renderer->material();
}

void ColorAnimal::init() {
    FindTargets();
    AnimalComponent::init();
}

void ColorAnimal::Start() {
    if (!m_oGrahic && !m_oMaterail)
        FindTargets();
    m_cOffsetColor = Sub(m_cEndColor, m_cStartColor);
    SetColor(m_cStartColor);
    AnimalComponent::Start();
}

AnimalBase& ColorAnimal::SetCurrentAction(AnimalBase::ValueAction action, bool reset) {
    // An empty action selects the component's own colour change; a given one takes its place.
    if (!action) {
        action = WhileAlive<&ColorAnimal::ApplyValue>(this);
    }
    return AnimalComponent::SetCurrentAction(std::move(action), reset);
}

void ColorAnimal::ApplyValue(float v) {
    // A reversed run still gets a value that counts up, so it is subtracted from the end. From 0.2
    // to 1.0 at v = 0.25, forward gives 0.4 and reversed 0.8.
    bool reversed = m_oAnimal && m_oAnimal->m_bIsReversal;
    SetColor(reversed ? Sub(m_cEndColor, Scale(m_cOffsetColor, v))
                      : Add(m_cStartColor, Scale(m_cOffsetColor, v)));
}

void ColorAnimal::Reflect(engine::FieldVisitor& v) {
    AnimalComponent::Reflect(v);
    v.Visit("m_cStartColor", m_cStartColor);
    v.Visit("m_cEndColor", m_cEndColor);
    v.Visit("m_cOffsetColor", m_cOffsetColor);
}

}  // namespace tween

/*
 * Fades a canvas group by mapping the tween's eased value onto an alpha range. Start computes the
 * range and shows the start alpha, then the base Start calls SetCurrentAction, which installs
 * ApplyValue.
 */
#include "framework/tween/AlphaAnimal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace tween {

void AlphaAnimal::SetAlpha(float alpha) {
    if (auto* group = m_oCanvasGroup.Get())
        group->alpha = alpha;
}

void AlphaAnimal::init() {
    m_oCanvasGroup = GetComponent<engine::CanvasGroup>();
    AnimalComponent::init();
}

void AlphaAnimal::Start() {
    if (!m_oCanvasGroup)
        m_oCanvasGroup = GetComponent<engine::CanvasGroup>();
    // ApplyValue reads this stored span, so changing either end later means updating it too.
    m_fOffsetAlpha = m_fEndAlpha - m_fStartAlpha;
    SetAlpha(m_fStartAlpha);
    AnimalComponent::Start();
}

AnimalBase& AlphaAnimal::SetCurrentAction(AnimalBase::ValueAction action, bool reset) {
    if (!action) {
        action = WhileAlive<&AlphaAnimal::ApplyValue>(this);
    }
    return AnimalComponent::SetCurrentAction(std::move(action), reset);
}

void AlphaAnimal::ApplyValue(float v) {
    bool reversed = m_oAnimal && m_oAnimal->m_bIsReversal;
    // From 0.2 to 1, v = 0.25 gives 0.4 forward and 0.8 reversed.
    SetAlpha(reversed ? m_fEndAlpha - m_fOffsetAlpha * v : m_fStartAlpha + m_fOffsetAlpha * v);
}

void AlphaAnimal::Reflect(engine::FieldVisitor& v) {
    AnimalComponent::Reflect(v);
    v.Visit("m_fStartAlpha", m_fStartAlpha);
    v.Visit("m_fEndAlpha", m_fEndAlpha);
    v.Visit("m_fOffsetAlpha", m_fOffsetAlpha);
}

}  // namespace tween

/*
 * Drives a size from a start vector to an end vector as the tween's value runs, writing either the
 * transform's local scale or the rect's width and height. Start works out the offset and applies
 * the start size before the base class starts; after that ApplyValue turns each value into a size
 * and hands it to SetSize.
 */
#include "framework/tween/ScaleAnimal.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace tween {

engine::Vec3 ScaleAnimal::Size() const {
    auto* go = gameObject();
    if (!go)
        return {0, 0, 0};
    if (m_bIsSizeDelta) {
        auto* rect = go->rectTransform();
        if (!rect)
            return {0, 0, 0};
        return {rect->sizeDelta().x, rect->sizeDelta().y, 0};
    }
    return go->transform()->localScale();
}

void ScaleAnimal::SetSize(engine::Vec3 size) {
    auto* go = gameObject();
    if (!go)
        return;
    if (m_bIsSizeDelta) {
        if (auto* rect = go->rectTransform())
            rect->SetSizeDelta({size.x, size.y});
    } else {
        go->transform()->SetLocalScale(size);
    }
}

void ScaleAnimal::Start() {
    m_v3Offset = m_v3EndSize - m_v3StartSize;
    SetSize(m_v3StartSize);
    AnimalComponent::Start();
}

AnimalBase& ScaleAnimal::SetCurrentAction(AnimalBase::ValueAction action, bool reset) {
    // An action passed in replaces the resizing altogether; just an empty one falls back to
    // ApplyValue.
    if (!action) {
        action = WhileAlive<&ScaleAnimal::ApplyValue>(this);
    }
    return AnimalComponent::SetCurrentAction(std::move(action), reset);
}

void ScaleAnimal::ApplyValue(float v) {
    // Reversed runs count back from the end: from 1 to 3, v = 0.25 gives 2.5 reversed and 1.5
    // forward.
    bool reversed = m_oAnimal && m_oAnimal->m_bIsReversal;
    SetSize(reversed ? m_v3EndSize - m_v3Offset * v : m_v3StartSize + m_v3Offset * v);
}

void ScaleAnimal::Reflect(engine::FieldVisitor& v) {
    AnimalComponent::Reflect(v);
    v.Visit("m_bIsSizeDelta", m_bIsSizeDelta);
    v.Visit("m_v3StartSize", m_v3StartSize);
    v.Visit("m_v3EndSize", m_v3EndSize);
    v.Visit("m_v3Offset", m_v3Offset);
}

}  // namespace tween

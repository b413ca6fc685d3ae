/*
 * Moves an object along a straight line: Start stores end minus start as the offset and puts the
 * object at the start, and ApplyValue then places it for each progress value through SetPosition.
 * Position and SetPosition choose the same coordinate space from the two flags, with
 * m_bIsRectPosition taking precedence over m_bIsLocal.
 */
#include "framework/tween/PositionAnimal.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace tween {

engine::Vec3 PositionAnimal::Position() const {
    auto* go = gameObject();
    // Zero is also what a missing object or RectTransform yields, so callers can't tell that from
    // a real position at the origin.
    if (!go)
        return {0, 0, 0};
    if (m_bIsRectPosition) {
        auto* rect = go->rectTransform();
        if (!rect)
            return {0, 0, 0};
        engine::Vec2 p = rect->anchoredPosition();
        return {p.x, p.y, rect->anchoredZ()};
    }
    return m_bIsLocal ? go->transform()->localPosition() : go->transform()->position();
}

void PositionAnimal::SetPosition(engine::Vec3 position) {
    auto* go = gameObject();
    if (!go)
        return;
    if (m_bIsRectPosition) {
        auto* rect = go->rectTransform();
        if (!rect)
            return;
        rect->SetAnchoredPosition({position.x, position.y});
        // Read after the anchored position is set, so the x and y written back belong to the new
        // place and only z changes.
        engine::Vec3 local = rect->localPosition();
        rect->SetLocalPosition({local.x, local.y, position.z});
    } else if (m_bIsLocal) {
        go->transform()->SetLocalPosition(position);
    } else {
        go->transform()->SetPosition(position);
    }
}

void PositionAnimal::Start() {
    // Computed here and not on each value, so a start or end position changed later leaves the
    // offset stale.
    m_v3Offset = m_v3EndPosition - m_v3StartPosition;
    SetPosition(m_v3StartPosition);
    AnimalComponent::Start();
}

AnimalBase& PositionAnimal::SetCurrentAction(AnimalBase::ValueAction action, bool reset) {
    if (!action) {
        action = WhileAlive<&PositionAnimal::ApplyValue>(this);
    }
    return AnimalComponent::SetCurrentAction(std::move(action), reset);
}

void PositionAnimal::ApplyValue(float v) {
    bool reversed = m_oAnimal && m_oAnimal->m_bIsReversal;
    // From x = 10 to x = 30 at v = 0.25, forward gives 15 and reversed 25.
    SetPosition(reversed ? m_v3EndPosition - m_v3Offset * v : m_v3StartPosition + m_v3Offset * v);
}

void PositionAnimal::Reflect(engine::FieldVisitor& v) {
    AnimalComponent::Reflect(v);
    v.Visit("m_bIsLocal", m_bIsLocal);
    v.Visit("m_bIsRectPosition", m_bIsRectPosition);
    v.Visit("m_v3StartPosition", m_v3StartPosition);
    v.Visit("m_v3EndPosition", m_v3EndPosition);
    v.Visit("m_v3Offset", m_v3Offset);
}

}  // namespace tween

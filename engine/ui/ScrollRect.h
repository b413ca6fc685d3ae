#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

// A viewport onto a larger content rectangle, moved by dragging, with inertia and an elastic
// or clamped edge. Time is real time, so it scrolls while the game is paused.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    TC_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content() const;
    void SetContent(RectTransform* c);
    RectTransform* viewport() const;  // its own rectangle when none is set
    void SetViewport(RectTransform* v);
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 20.0f;

    Vec2 velocity() const { return m_vVelocity; }
    void SetVelocity(Vec2 v) { m_vVelocity = v; }
    void StopMovement() { m_vVelocity = {0, 0}; }
    bool dragging() const { return m_bDragging; }

    // 0 is the left or bottom end, 1 the right or top end.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    Signal<Vec2> onValueChanged;
    Signal<> onBeginDrag;
    Signal<> onEndDrag;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void Reflect(FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    // The content's rectangle and the viewport's, both in the viewport's local space.
    void Bounds(Rect& view, Rect& contentRect) const;
    // How far the content lies outside the viewport (the amount to move it back by).
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 p);
    Vec2 LocalPointer(Vec2 screen) const;

    Ref<RectTransform> m_oContent;
    Ref<RectTransform> m_oViewport;
    Vec2 m_vVelocity{0, 0};
    bool m_bDragging = false;
    Vec2 m_vPointerStart{0, 0};
    Vec2 m_vContentStart{0, 0};
    Vec2 m_vPrevPosition{0, 0};
    bool m_bHasPrev = false;
};

}  // namespace engine

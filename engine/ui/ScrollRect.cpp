/*
 * Scrolls a content rectangle inside a viewport. Drags, the wheel, the glide or spring in
 * LateUpdate and the normalized setters all end in SetContentPosition, which holds locked axes
 * still and signals real changes. Bounds puts both rectangles in viewport space, and
 * CalculateOffset uses them to tell how far content must move back into range. A drag needs
 * OnBeginDrag first, as it stores the start points that OnDrag measures from.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// Damps an overshoot, keeping its sign and staying below viewSize however far the pull goes. A
// pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
// One step of a damped spring towards target. The velocity is read and written back, so the caller
// must keep it between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step reaches or passes the target from either side; it then lands exactly
    // there and stops instead of swinging back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::content() const {
    return m_oContent.Get();
}
void ScrollRect::SetContent(RectTransform* c) {
    m_oContent = Ref<RectTransform>(c);
}
RectTransform* ScrollRect::viewport() const {
    if (auto* v = m_oViewport.Get())
        return v;
    return gameObject()->rectTransform();
}
void ScrollRect::SetViewport(RectTransform* v) {
    m_oViewport = Ref<RectTransform>(v);
}

// Without content both rectangles are equal, so nothing counts as out of range. Otherwise the
// result is the upright box around the content's corners, which also covers scaled or rotated
// content.
void ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
    RectTransform* vp = viewport();
    RectTransform* ct = content();
    view = vp->rect();
    if (!ct) {
        contentRect = view;
        return;
    }
    auto corners = ct->GetWorldCorners();
    Vec2 mn(1e9f), mx(-1e9f);
    for (auto& c : corners) {
        Vec3 l = vp->InverseTransformPoint(c);
        mn = glm::min(mn, Vec2(l));
        mx = glm::max(mx, Vec2(l));
    }
    contentRect = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// Correction needed after the content has moved by delta; 0 on an axis that is locked or in range.
// With a view from 0 to 100 and content from -250 to 50, the top falls short and the offset is 50.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset(0, 0);
    if (movementType == MovementType::Unrestricted)
        return offset;
    Rect view, c;
    Bounds(view, c);
    Vec2 cmin = c.position() + delta, cmax = c.position() + c.size() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical))
            continue;
        float vmin = a == 0 ? view.xMin() : view.yMin();
        float vmax = a == 0 ? view.xMax() : view.yMax();
        float csize = cmax[a] - cmin[a], vsize = vmax - vmin;
        if (csize <= vsize) {
            // Short content rests against the start edge (top, or left).
            offset[a] = a == 1 ? vmax - cmax[a] : vmin - cmin[a];
        } else if (cmin[a] > vmin) {
            offset[a] = vmin - cmin[a];
        } else if (cmax[a] < vmax) {
            offset[a] = vmax - cmax[a];
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* ct = content();
    if (!ct)
        return;
    if (!horizontal)
        p.x = ct->anchoredPosition().x;
    if (!vertical)
        p.y = ct->anchoredPosition().y;
    if (p != ct->anchoredPosition()) {
        ct->SetAnchoredPosition(p);
        onValueChanged.Invoke(normalizedPosition());
    }
}

Vec2 ScrollRect::LocalPointer(Vec2 screen) const {
    Canvas* cv = nullptr;
    for (GameObject* n = gameObject(); n && !cv; n = n->parentObject())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled())
            cv = c;
    if (!cv)
        return screen;
    // In the content's parent space, so that moving the content by the delta follows the finger.
    RectTransform* ct = content();
    Transform* space = ct && ct->parent() ? ct->parent() : viewport();
    return Vec2(space->InverseTransformPoint(cv->rootCanvas()->ScreenToWorld(screen)));
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    m_vVelocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content())
        return;
    m_bDragging = true;
    // Starts from the press position, so movement made before the drag began is included.
    m_vPointerStart = LocalPointer(e.pressPosition);
    m_vContentStart = content()->anchoredPosition();
    onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_bDragging || !content())
        return;
    Vec2 pointer = LocalPointer(e.position);
    // Computed from the drag's start each time, so errors do not build up.
    Vec2 pos = m_vContentStart + (pointer - m_vPointerStart);
    Vec2 offset = CalculateOffset(pos - content()->anchoredPosition());
    pos += offset;
    // Adding the offset put the content exactly at the edge. Elastic mode lets it back out by the
    // damped amount: 100 too far in a view of 200 shows as about 43.
    if (movementType == MovementType::Elastic) {
        Rect view = viewport()->rect();
        if (offset.x != 0)
            pos.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0)
            pos.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!m_bDragging)
        return;
    m_bDragging = false;
    onEndDrag.Invoke();
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content())
        return;
    Vec2 d = e.scrollDelta;
    if (vertical && !horizontal)
        d = {0, d.y};
    // A horizontal-only list also turns with an ordinary vertical wheel. This precedes the sign
    // flip below, so that value keeps its sign.
    if (horizontal && !vertical)
        d = {d.y != 0 ? d.y : d.x, 0};
    d.y = -d.y;  // wheel up scrolls the content down the list
    Vec2 pos = content()->anchoredPosition() + d * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        pos += CalculateOffset(pos - content()->anchoredPosition());
    SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* ct = content();
    if (!ct)
        return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0)
        return;
    Vec2 offset = CalculateOffset({0, 0});
    if (!m_bDragging && (offset != Vec2(0, 0) || m_vVelocity != Vec2(0, 0))) {
        Vec2 pos = ct->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = m_vVelocity[a];
                pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
                m_vVelocity[a] = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, a speed of 1000 falls to 500 in half a second.
                m_vVelocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(m_vVelocity[a]) < 1)
                    m_vVelocity[a] = 0;
                pos[a] += m_vVelocity[a] * dt;
            } else {
                m_vVelocity[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vec2 o = CalculateOffset(pos - ct->anchoredPosition());
            pos += o;
        }
        SetContentPosition(pos);
    }
    if (m_bDragging && inertia && m_bHasPrev) {
        Vec2 nv = (ct->anchoredPosition() - m_vPrevPosition) / dt;
        // Smooths the speed that the glide starts with after release. A frame of 0.02 s moves it
        // 20% towards the newest speed; from 0.1 s on it is replaced.
        m_vVelocity = m_vVelocity + (nv - m_vVelocity) * std::min(1.0f, dt * 10);
    }
    m_vPrevPosition = ct->anchoredPosition();
    m_bHasPrev = true;
}

// 0 means the left or bottom edges meet, 1 the right or top ones. A view from 0 to 100 and content
// from -150 to 150 give 150 / 200 = 0.75.
Vec2 ScrollRect::normalizedPosition() const {
    Rect view, c;
    Bounds(view, c);
    Vec2 out(0, 0);
    for (int a = 0; a < 2; ++a) {
        float vmin = a == 0 ? view.xMin() : view.yMin();
        float csize = a == 0 ? c.width : c.height, vsize = a == 0 ? view.width : view.height;
        float cmin = a == 0 ? c.xMin() : c.yMin();
        if (csize <= vsize) {
            out[a] = vmin > cmin ? 1.0f : 0.0f;
            continue;
        }
        out[a] = (vmin - cmin) / (csize - vsize);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    RectTransform* ct = content();
    if (!ct)
        return;
    Rect view, c;
    Bounds(view, c);
    Vec2 pos = ct->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float vmin = a == 0 ? view.xMin() : view.yMin();
        float csize = a == 0 ? c.width : c.height, vsize = a == 0 ? view.width : view.height;
        float cmin = a == 0 ? c.xMin() : c.yMin();
        // Inverse of normalizedPosition: 0.75 with 200 of overflow asks for a minimum 150 below
        // the view's.
        float wantMin = vmin - p[a] * (csize - vsize);
        pos[a] += wantMin - cmin;
    }
    SetContentPosition(pos);
    // Stops any running glide from carrying the content away from the requested place.
    m_vVelocity = {0, 0};
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedPosition({v, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition({normalizedPosition().x, v});
}

void ScrollRect::Reflect(FieldVisitor& v) {
    v.Visit("m_Content", m_oContent);
    v.Visit("m_Viewport", m_oViewport);
    v.Visit("m_Horizontal", horizontal);
    v.Visit("m_Vertical", vertical);
    v.Visit("m_MovementType", movementType);
    v.Visit("m_Elasticity", elasticity);
    v.Visit("m_Inertia", inertia);
    v.Visit("m_DecelerationRate", decelerationRate);
    v.Visit("m_ScrollSensitivity", scrollSensitivity);
}

}  // namespace engine

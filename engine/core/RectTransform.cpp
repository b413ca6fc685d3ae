/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rectangle.
 * The layout setters store their fields and go through LayoutChanged to UpdateLayout, which
 * derives the position and then walks down to the child RectTransforms. Sizes are computed on
 * demand: rect asks the parent for its rectangle, and so on up the chain. SetLocalPosition goes
 * the other way and adjusts the anchored position.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent()))
        return p->rect();
    // A zero parent leaves the size delta as the whole size and puts the anchors at the origin.
    return Rect{0, 0, 0, 0};
}

// With a parent 200 wide, anchors 0.25 to 0.75 and a size delta of 20, the width is 100 + 20 =
// 120; a pivot of 0.5 puts x at -60.
Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    Vec2 span = (m_vAnchorMax - m_vAnchorMin) * pr.size();
    Vec2 size = span + m_vSizeDelta;
    return Rect{-m_vPivot.x * size.x, -m_vPivot.y * size.y, size.x, size.y};
}

void RectTransform::UpdateLayout() {
    Rect pr = ParentRect();
    Vec2 pmin = pr.position() + m_vAnchorMin * pr.size();
    Vec2 pmax = pr.position() + m_vAnchorMax * pr.size();
    Vec2 ref = pmin + (pmax - pmin) * m_vPivot;
    Vec2 p = ref + m_vAnchoredPosition;
    if (p.x != m_vLocalPosition.x || p.y != m_vLocalPosition.y) {
        m_vLocalPosition.x = p.x;
        m_vLocalPosition.y = p.y;
        MarkDirty();
    }
    Rect r = rect();
    if (r != m_oLastRect) {
        m_oLastRect = r;
        ++m_iLayoutVersion;
    }
    PropagateToChildren();
}

void RectTransform::PropagateToChildren() {
    for (auto& k : gameObject()->children())
        if (auto* rt = dynamic_cast<RectTransform*>(k->transform()))
            rt->UpdateLayout();
}

void RectTransform::LayoutChanged(bool) {
    UpdateLayout();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == m_vAnchorMin)
        return;
    m_vAnchorMin = v;
    LayoutChanged(true);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == m_vAnchorMax)
        return;
    m_vAnchorMax = v;
    LayoutChanged(true);
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == m_vAnchorMin && max == m_vAnchorMax)
        return;
    m_vAnchorMin = min;
    m_vAnchorMax = max;
    LayoutChanged(true);
}
void RectTransform::SetPivot(Vec2 v) {
    if (v == m_vPivot)
        return;
    m_vPivot = v;
    LayoutChanged(true);
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (v == m_vAnchoredPosition)
        return;
    m_vAnchoredPosition = v;
    LayoutChanged(false);
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == m_vSizeDelta)
        return;
    m_vSizeDelta = v;
    LayoutChanged(true);
}

void RectTransform::SetLocalPosition(Vec3 p) {
    // Shift the anchored position by the same amount, or the next UpdateLayout would put the old
    // position back.
    m_vAnchoredPosition += Vec2(p.x - m_vLocalPosition.x, p.y - m_vLocalPosition.y);
    Transform::SetLocalPosition(p);
}

Vec2 RectTransform::offsetMin() const {
    return m_vAnchoredPosition - m_vSizeDelta * m_vPivot;
}
Vec2 RectTransform::offsetMax() const {
    return m_vAnchoredPosition + m_vSizeDelta * (Vec2(1, 1) - m_vPivot);
}

// Moves the min corner and keeps the max corner. At position 10, size delta 100 and pivot 0.5 the
// offsets are -40 and 60; setting -20 gives size delta 80 and position 20, so the max stays at 60.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    m_vSizeDelta -= d;
    m_vAnchoredPosition += d * (Vec2(1, 1) - m_vPivot);
    LayoutChanged(true);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    m_vSizeDelta += d;
    m_vAnchoredPosition += d * m_vPivot;
    LayoutChanged(true);
}

void RectTransform::Stretch() {
    m_vAnchorMin = {0, 0};
    m_vAnchorMax = {1, 1};
    m_vSizeDelta = {0, 0};
    m_vAnchoredPosition = {0, 0};
    LayoutChanged(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    // The size delta covers only what the anchors' span does not: 150 in a parent of 200 with
    // anchors 0 and 1 stores -50.
    float d = size - parentSize * (m_vAnchorMax[i] - m_vAnchorMin[i]);
    if (d == m_vSizeDelta[i])
        return;
    m_vSizeDelta[i] = d;
    LayoutChanged(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    // The inset runs inward from the edge, so it is subtracted at Top and Right: inset 10, size 50
    // and pivot 0.5 give -10 - 25 = -35, spanning -60 to -10.
    float pos = end ? -inset - size * (1 - m_vPivot[axis]) : inset + size * m_vPivot[axis];
    if (m_vAnchorMin[axis] == a && m_vAnchorMax[axis] == a && m_vSizeDelta[axis] == size &&
        m_vAnchoredPosition[axis] == pos)
        return;
    m_vAnchorMin[axis] = a;
    m_vAnchorMax[axis] = a;
    m_vSizeDelta[axis] = size;
    m_vAnchoredPosition[axis] =
        end ? -inset - size * (1 - m_vPivot[axis]) : inset + size * m_vPivot[axis];
    LayoutChanged(true);
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
            Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& p : c) p = TransformPoint(p);
    return c;
}

void RectTransform::SetRootSize(Vec2 size) {
    m_bHasRootSize = true;
    m_vRootSize = size;
    // Equal anchors have no span, so the rectangle's size is exactly the size delta.
    m_vAnchorMin = m_vAnchorMax = {0, 0};
    m_vSizeDelta = size;
    LayoutChanged(true);
}

void RectTransform::Reflect(FieldVisitor& v) {
    v.Visit("anchorMin", m_vAnchorMin);
    v.Visit("anchorMax", m_vAnchorMax);
    v.Visit("pivot", m_vPivot);
    v.Visit("anchoredPosition", m_vAnchoredPosition);
    v.Visit("sizeDelta", m_vSizeDelta);
    // Only z is visited; x and y come from the layout below.
    float z = m_vLocalPosition.z;
    v.Visit("z", z);
    m_vLocalPosition.z = z;
    v.Visit("rotation", m_qLocalRotation);
    v.Visit("scale", m_vLocalScale);
    // UpdateLayout marks dirty only when x or y moves, so new z, rotation and scale values need
    // this call.
    MarkDirty();
    UpdateLayout();
}

}  // namespace engine

#pragma once

#include <array>

#include "engine/core/Transform.h"

namespace engine {

// Interface layout: a rectangle placed by anchors (fractions of the parent's rectangle), a pivot
// (fraction of its own rectangle), an anchored position (pivot relative to the anchor reference
// point) and a size delta (size minus the anchors' span). The local position follows from the
// layout whenever the parent's rectangle or one of these changes.
class RectTransform : public Transform {
    TC_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vec2 anchorMin() const { return m_vAnchorMin; }
    Vec2 anchorMax() const { return m_vAnchorMax; }
    Vec2 pivot() const { return m_vPivot; }
    Vec2 anchoredPosition() const { return m_vAnchoredPosition; }
    Vec2 sizeDelta() const { return m_vSizeDelta; }
    float anchoredZ() const { return m_vLocalPosition.z; }

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetLocalPosition(Vec3 p) override;
    void SetSizeDelta(Vec2 v);
    // offsetMin/Max: the rectangle's corners relative to the anchor corners.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Stretches over the whole parent.
    void Stretch();

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Makes the size along one axis `size` given the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> GetWorldCorners() const;
    std::array<Vec3, 4> GetLocalCorners() const;

    // The parent's rectangle (or the root size for a rectangle without a RectTransform parent).
    Rect ParentRect() const;
    // Root size used when there is no parent rectangle (the canvas sets its own).
    void SetRootSize(Vec2 size);

    // Re-derives the local position from the layout (called on parent changes too).
    void UpdateLayout();
    // Bumped whenever the rectangle's size or layout changes (graphics rebuild on it).
    uint64_t LayoutVersion() const { return m_iLayoutVersion; }

    void Reflect(FieldVisitor& v) override;

protected:
    void OnParentChanged() override { UpdateLayout(); }

private:
    void LayoutChanged(bool sizeChanged);
    void PropagateToChildren();

    Vec2 m_vAnchorMin{0.5f, 0.5f};
    Vec2 m_vAnchorMax{0.5f, 0.5f};
    Vec2 m_vPivot{0.5f, 0.5f};
    Vec2 m_vAnchoredPosition{0, 0};
    Vec2 m_vSizeDelta{100, 100};
    bool m_bHasRootSize = false;
    Vec2 m_vRootSize{0, 0};
    uint64_t m_iLayoutVersion = 1;
    Rect m_oLastRect{0, 0, -1, -1};
};

}  // namespace engine

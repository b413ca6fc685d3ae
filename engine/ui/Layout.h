#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Font.h"

namespace engine {

class RectTransform;

// Overrides what layouts read of a node.
class LayoutElement : public Component {
    TC_COMPONENT(LayoutElement)
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    void Reflect(FieldVisitor& v) override;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Reflect(FieldVisitor& v);
};

// Places its active children (those with a RectTransform that do not ignore layout).
class LayoutGroup : public Component {
    TC_ABSTRACT_COMPONENT(LayoutGroup)
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual float PreferredSize(int axis) const = 0;
    virtual float MinSize(int axis) const { return PreferredSize(axis); }
    // Sizes and places the children along one axis (0 horizontal, 1 vertical).
    virtual void SetChildren(int axis) = 0;
    void Reflect(FieldVisitor& v) override;

protected:
    std::vector<RectTransform*> Children() const;
    // Where a block of `size` starts inside the padded area along an axis, by the alignment.
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    void SetChild(RectTransform* child, int axis, float pos, float size) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    TC_ABSTRACT_COMPONENT(HorizontalOrVerticalLayoutGroup)
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    float PreferredSize(int axis) const override;
    float MinSize(int axis) const override;
    void SetChildren(int axis) override;
    void Reflect(FieldVisitor& v) override;

protected:
    virtual bool IsVertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    TC_COMPONENT(HorizontalLayoutGroup)
protected:
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    TC_COMPONENT(VerticalLayoutGroup)
protected:
    bool IsVertical() const override { return true; }
};

class GridLayoutGroup : public LayoutGroup {
    TC_COMPONENT(GridLayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float PreferredSize(int axis) const override;
    void SetChildren(int axis) override;
    void Reflect(FieldVisitor& v) override;

private:
    void Counts(int& columns, int& rows) const;
};

// Sizes its own rectangle to its content's minimum or preferred size.
class ContentSizeFitter : public Component {
    TC_COMPONENT(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit(int axis);
    void Reflect(FieldVisitor& v) override;
};

namespace LayoutUtility {
float GetMinSize(const RectTransform* rt, int axis);
float GetPreferredSize(const RectTransform* rt, int axis);
float GetFlexibleSize(const RectTransform* rt, int axis);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Runs the fitters and layout groups of the subtree now: widths first, then heights (a
// wrapped text's height depends on its width).
void ForceRebuildLayoutImmediate(RectTransform* root);
}  // namespace LayoutRebuilder

}  // namespace engine

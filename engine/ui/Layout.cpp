/*
 * Measures and places interface rectangles. LayoutUtility measures bottom-up: it asks a node's
 * LayoutElement first, then its groups and graphics, and a group answers by measuring its children
 * through the same functions. Pass places top-down: a node's ContentSizeFitter sizes it, its
 * layout groups set the children, then the children are visited. An axis of 0 means horizontal and
 * 1 vertical, and the whole tree is finished for axis 0 before axis 1 begins.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

void LayoutElement::Reflect(FieldVisitor& v) {
    v.Visit("ignoreLayout", ignoreLayout);
    v.Visit("minWidth", minWidth);
    v.Visit("minHeight", minHeight);
    v.Visit("preferredWidth", preferredWidth);
    v.Visit("preferredHeight", preferredHeight);
    v.Visit("flexibleWidth", flexibleWidth);
    v.Visit("flexibleHeight", flexibleHeight);
}

void RectOffset::Reflect(FieldVisitor& v) {
    v.Visit("left", left);
    v.Visit("right", right);
    v.Visit("top", top);
    v.Visit("bottom", bottom);
}

// ---- LayoutUtility ------------------------------------------------------------------------

namespace LayoutUtility {
namespace {
// Largest answer among the node's enabled components, never below 0, so a node where nothing
// answers measures 0.
template <class F>
float Query(const RectTransform* rt, F&& fn) {
    float best = 0;
    for (auto& c : rt->gameObject()->components()) {
        if (!c->enabled())
            continue;
        float v = fn(c.get());
        if (v > best)
            best = v;
    }
    return best;
}
// A disabled LayoutElement counts as none, so its overrides drop out.
const LayoutElement* Element(const RectTransform* rt) {
    auto* e = rt->gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}
}  // namespace

// A LayoutElement value of 0 or more wins outright, even over a larger group minimum; the default
// -1 falls through. After that only layout groups supply a minimum, so a lone graphic has 0.
float GetMinSize(const RectTransform* rt, int axis) {
    if (auto* e = Element(rt)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        if (v >= 0)
            return v;
    }
    return Query(rt, [&](Component* c) -> float {
        if (auto* g = dynamic_cast<LayoutGroup*>(c))
            return g->MinSize(axis);
        return 0;
    });
}

// Never below the minimum: minWidth 50 with preferredWidth 30 gives 50. A set LayoutElement value
// hides what groups and graphics on the node want. Groups call back here for their controlled
// children, which is how nesting is measured.
float GetPreferredSize(const RectTransform* rt, int axis) {
    float minimum = GetMinSize(rt, axis);
    if (auto* e = Element(rt)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (v >= 0)
            return std::max(v, minimum);
    }
    float p = Query(rt, [&](Component* c) -> float {
        if (auto* g = dynamic_cast<LayoutGroup*>(c))
            return g->PreferredSize(axis);
        if (auto* gr = dynamic_cast<Graphic*>(c))
            return std::max(0.0f, axis == 0 ? gr->preferredWidth() : gr->preferredHeight());
        return 0;
    });
    return std::max(p, minimum);
}

// Only a LayoutElement makes a node flexible; a group does not pass on the flexibility of its
// children.
float GetFlexibleSize(const RectTransform* rt, int axis) {
    if (auto* e = Element(rt)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0)
            return v;
    }
    return 0;
}
}  // namespace LayoutUtility

// ---- LayoutGroup --------------------------------------------------------------------------

void LayoutGroup::Reflect(FieldVisitor& v) {
    v.Visit("m_Padding", padding);
    v.Visit("m_ChildAlignment", childAlignment);
}

// Checks the child's own active flag, not its ancestors'. Hierarchy order is kept and becomes the
// order of placement.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (auto& k : gameObject()->children()) {
        if (!k->activeSelf())
            continue;
        auto* rt = k->rectTransform();
        if (!rt)
            continue;
        if (auto* e = k->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout)
            continue;
        out.push_back(rt);
    }
    return out;
}

// Reads the anchor as a 3 by 3 table stored row by row. Value 5 gives 5 % 3 = 2, so 1.0 across,
// and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    if (axis == 0)
        return (a % 3) * 0.5f;
    return (a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower (measured from the top)
}

// With size 200, padding 10 and 10 and 100 required, the surplus is 80, so factor 0.5 starts the
// block at 10 + 40 = 50. An oversized block makes the surplus negative: factor 0 then overflows at
// the far end, 0.5 at both and 1 at the near end.
float LayoutGroup::StartOffset(int axis, float required) const {
    Rect r = gameObject()->rectTransform()->rect();
    float size = axis == 0 ? r.width : r.height;
    float padStart = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
    float padEnd =
        axis == 0 ? static_cast<float>(padding.right) : static_cast<float>(padding.bottom);
    float surplus = size - required - padStart - padEnd;
    return padStart + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChild(RectTransform* child, int axis, float pos, float size) const {
    // Positions are measured from the left and from the top edge.
    child->SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// ---- Horizontal / vertical ----------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Reflect(FieldVisitor& v) {
    LayoutGroup::Reflect(v);
    v.Visit("m_Spacing", spacing);
    v.Visit("m_ChildForceExpandWidth", childForceExpandWidth);
    v.Visit("m_ChildForceExpandHeight", childForceExpandHeight);
    v.Visit("m_ChildControlWidth", childControlWidth);
    v.Visit("m_ChildControlHeight", childControlHeight);
}

// Sizes add up along the group's direction; across it the largest counts. A vertical group with
// children 30 and 50 high, spacing 10 and padding 5 and 5 gives 80 + 10 + 10 = 100. Uncontrolled
// children count at their current size.
float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const {
    auto kids = Children();
    bool along = (axis == 1) == IsVertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float total = 0;
    for (auto* k : kids) {
        float s = control ? LayoutUtility::GetPreferredSize(k, axis)
                          : (axis == 0 ? k->rect().width : k->rect().height);
        total = along ? total + s : std::max(total, s);
    }
    // The size test also keeps the unsigned subtraction from wrapping round when there are no
    // children.
    if (along && kids.size() > 1)
        total += spacing * static_cast<float>(kids.size() - 1);
    float pad = axis == 0 ? static_cast<float>(padding.left + padding.right)
                          : static_cast<float>(padding.top + padding.bottom);
    return total + pad;
}

// Uncontrolled children are not resized by the group, so they count in full here too.
float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const {
    auto kids = Children();
    bool along = (axis == 1) == IsVertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float total = 0;
    for (auto* k : kids) {
        float s = control ? LayoutUtility::GetMinSize(k, axis)
                          : (axis == 0 ? k->rect().width : k->rect().height);
        total = along ? total + s : std::max(total, s);
    }
    if (along && kids.size() > 1)
        total += spacing * static_cast<float>(kids.size() - 1);
    float pad = axis == 0 ? static_cast<float>(padding.left + padding.right)
                          : static_cast<float>(padding.top + padding.bottom);
    return total + pad;
}

// Reads the group's current rectangle, so the group must already have its size on this axis; Pass
// ensures this by working from parent to child.
void HorizontalOrVerticalLayoutGroup::SetChildren(int axis) {
    auto kids = Children();
    if (kids.empty())
        return;
    Rect r = gameObject()->rectTransform()->rect();
    float size = axis == 0 ? r.width : r.height;
    float pad = axis == 0 ? static_cast<float>(padding.left + padding.right)
                          : static_cast<float>(padding.top + padding.bottom);
    float inner = size - pad;
    bool along = (axis == 1) == IsVertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;

    // Across the direction each child is sized and aligned on its own. A controlled child fills
    // the inner room if expansion is forced or it is flexible, else it takes its preferred size,
    // capped at that room.
    if (!along) {
        for (auto* k : kids) {
            float s = control ? (expand ? inner
                                        : std::min(inner, LayoutUtility::GetPreferredSize(k, axis)))
                              : (axis == 0 ? k->rect().width : k->rect().height);
            if (control && LayoutUtility::GetFlexibleSize(k, axis) > 0)
                s = inner;
            SetChild(k, axis, StartOffset(axis, s), s);
        }
        return;
    }
    std::vector<float> sizes;
    float used = 0, flexTotal = 0;
    for (auto* k : kids) {
        float s = control ? LayoutUtility::GetPreferredSize(k, axis)
                          : (axis == 0 ? k->rect().width : k->rect().height);
        sizes.push_back(s);
        used += s;
        float flex = LayoutUtility::GetFlexibleSize(k, axis);
        // Forced expansion gives every child a weight of at least 1. The loop below must compute
        // the same weights, or the shares would not add up to extra.
        if (expand)
            flex = std::max(flex, 1.0f);
        flexTotal += flex;
    }
    used += spacing * static_cast<float>(kids.size() - 1);
    float extra = inner - used;
    // Spare room is added to the preferred sizes by weight. With inner 300, sizes 50 and 100,
    // weights 1 and 2 and no spacing, extra is 150 and the sizes become 100 and 200.
    if (control && extra > 0 && flexTotal > 0) {
        for (size_t i = 0; i < kids.size(); ++i) {
            float flex = LayoutUtility::GetFlexibleSize(kids[i], axis);
            if (expand)
                flex = std::max(flex, 1.0f);
            sizes[i] += extra * flex / flexTotal;
        }
        // The block now fills the inner area, so StartOffset finds no surplus and alignment has no
        // effect.
        used = inner;
    } else if (!control && expand && extra > 0) {
        // Sizes stay, the spare room is spread between the children.
        float pos = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
        // Half a gap goes on each side of a child. Two children of 100 in an inner 300, without
        // padding or spacing, give gap 50 and land at 25 and 175.
        float gap = extra / static_cast<float>(kids.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            SetChild(kids[i], axis, pos + gap * 0.5f, sizes[i]);
            pos += sizes[i] + gap + spacing;
        }
        return;
    }
    float pos = StartOffset(axis, used);
    for (size_t i = 0; i < kids.size(); ++i) {
        SetChild(kids[i], axis, pos, sizes[i]);
        pos += sizes[i] + spacing;
    }
}

// ---- Grid ---------------------------------------------------------------------------------

void GridLayoutGroup::Reflect(FieldVisitor& v) {
    LayoutGroup::Reflect(v);
    v.Visit("m_CellSize", cellSize);
    v.Visit("m_Spacing", spacing);
    v.Visit("m_StartCorner", startCorner);
    v.Visit("m_StartAxis", startAxis);
    v.Visit("m_Constraint", constraint);
    v.Visit("m_ConstraintCount", constraintCount);
}

// The division by the known count rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
// Raising the count to at least 1 keeps the divisor from being zero.
void GridLayoutGroup::Counts(int& columns, int& rows) const {
    int n = static_cast<int>(Children().size());
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = (n + rows - 1) / rows;
    } else {
        Rect r = gameObject()->rectTransform()->rect();
        float width = r.width - static_cast<float>(padding.left + padding.right);
        // One spacing is added because the last cell has no gap after it: width 320, cells of 100
        // and spacing 10 give 330 / 110 = 3. The 0.001 keeps float rounding from losing a column
        // that just fits.
        columns = std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) /
                                                          (cellSize.x + spacing.x))));
        if (startAxis == Axis::Vertical) {
            float height = r.height - static_cast<float>(padding.top + padding.bottom);
            rows = std::max(1, static_cast<int>(std::floor((height + spacing.y + 0.001f) /
                                                           (cellSize.y + spacing.y))));
            columns = (n + rows - 1) / rows;
        } else {
            rows = (n + columns - 1) / columns;
        }
    }
    columns = std::max(columns, 1);
    rows = std::max(rows, n > 0 ? 1 : 0);
}

// In flexible mode the counts depend on the current rectangle, so a horizontally filled grid needs
// its final width before its height is measured.
float GridLayoutGroup::PreferredSize(int axis) const {
    int columns, rows;
    Counts(columns, rows);
    if (axis == 0)
        return static_cast<float>(padding.left + padding.right) + columns * cellSize.x +
               std::max(0, columns - 1) * spacing.x;
    return static_cast<float>(padding.top + padding.bottom) + rows * cellSize.y +
           std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::SetChildren(int axis) {
    auto kids = Children();
    int columns, rows;
    Counts(columns, rows);
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    // The whole grid is aligned as one block; a partly filled last row is not aligned separately.
    float required = axis == 0 ? columns * cellSize.x + std::max(0, columns - 1) * spacing.x
                               : rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    float start = StartOffset(axis, required);
    for (size_t i = 0; i < kids.size(); ++i) {
        int idx = static_cast<int>(i);
        int x, y;
        // Cells are first counted from the upper left. With 3 columns, index 3 becomes x 0, y 1; a
        // right-hand start corner then mirrors x to 3 - 1 - 0 = 2.
        if (startAxis == Axis::Horizontal) {
            x = idx % columns;
            y = idx / columns;
        } else {
            y = idx % rows;
            x = idx / rows;
        }
        if (right)
            x = columns - 1 - x;
        if (bottom)
            y = rows - 1 - y;
        if (axis == 0)
            SetChild(kids[i], 0, start + x * (cellSize.x + spacing.x), cellSize.x);
        else
            SetChild(kids[i], 1, start + y * (cellSize.y + spacing.y), cellSize.y);
    }
}

// ---- ContentSizeFitter --------------------------------------------------------------------

void ContentSizeFitter::Fit(int axis) {
    FitMode m = axis == 0 ? horizontalFit : verticalFit;
    if (m == FitMode::Unconstrained)
        return;
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt)
        return;
    float s = m == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                    : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, s);
}

void ContentSizeFitter::Reflect(FieldVisitor& v) {
    v.Visit("m_HorizontalFit", horizontalFit);
    v.Visit("m_VerticalFit", verticalFit);
}

// ---- rebuild ------------------------------------------------------------------------------

namespace {
// Interface trees end where a node has no rectangle (3D content parented under a canvas).
void Pass(GameObject* go, int axis) {
    if (!go->activeInHierarchy() || !go->rectTransform())
        return;
    // The fitter goes before the groups because they divide up the rectangle it has just sized.
    if (auto* f = go->GetComponent<ContentSizeFitter>(); f && f->enabled())
        f->Fit(axis);
    for (auto* g : go->GetComponents<LayoutGroup>())
        if (g->enabled())
            g->SetChildren(axis);
    // Children come last, since their own groups read the sizes set above.
    for (size_t i = 0; i < go->children().size(); ++i) Pass(go->children()[i].get(), axis);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root)
        return;
    Pass(root->gameObject(), 0);
    Pass(root->gameObject(), 1);
}

}  // namespace engine

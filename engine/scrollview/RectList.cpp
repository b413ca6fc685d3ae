/*
 * Shows a long list with few cells: the content is sized for the whole list, but cells exist only
 * for the entries in view and are rebound as it moves. UpdateContents resizes the content, then
 * UpdateCells works out the visible index range, keeps cells that still fit and reuses or creates
 * the others. LateUpdate runs the ScrollTo animation and also notices movement made by the
 * ScrollRect, by comparing the position with the one UpdateCells last handled. The content's
 * anchored position is the only record of the scroll offset.
 */
#include "engine/scrollview/RectList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

// Maps progress to eased progress, with 0 and 1 as fixed ends. Time past the end counts as 1, so
// an animation's last frame lands on its target. OutBack goes beyond 1 on the way: at t = 0.5 it
// gives about 1.088.
float EvaluateListEase(ListEase e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case ListEase::Linear:
            return t;
        case ListEase::InQuad:
            return t * t;
        case ListEase::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case ListEase::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case ListEase::InCubic:
            return t * t * t;
        case ListEase::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case ListEase::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case ListEase::InQuint:
            return t * t * t * t * t;
        case ListEase::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case ListEase::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
    }
    return t;
}

ScrollRect* RectListBase::scrollRect() const {
    return GetComponent<ScrollRect>();
}
RectTransform* RectListBase::content() const {
    ScrollRect* s = scrollRect();
    return s ? s->content() : nullptr;
}

void RectListBase::SetPaddingHead(float v) {
    m_fPaddingHead = v;
    UpdateContents();
}
void RectListBase::SetPaddingTail(float v) {
    m_fPaddingTail = v;
    UpdateContents();
}
void RectListBase::SetSpacing(float v) {
    m_fSpacing = v;
    UpdateContents();
}

float RectListBase::viewportSize() const {
    ScrollRect* s = scrollRect();
    if (!s)
        return 0;
    Rect r = s->viewport()->rect();
    return axis == Axis::Vertical ? r.height : r.width;
}

// With a head padding of 10, cells of 50 and spacing 5, entry 2 starts at 10 + 2 * 55 = 120.
float RectListBase::CellStart(int index) const {
    return m_fPaddingHead + index * (CellSize() + m_fSpacing);
}

// Spacing counts between cells only, hence n - 1: ten cells of 50 with spacing 5 and no padding
// take 545, which leaves 345 to scroll in a viewport of 200. A list shorter than the viewport
// gives 0.
float RectListBase::maxScrollPosition() const {
    int n = DataCount();
    float total =
        m_fPaddingHead + m_fPaddingTail + n * CellSize() + std::max(0, n - 1) * m_fSpacing;
    return std::max(0.0f, total - viewportSize());
}

// Creates the scroll area and content if absent, and sets direction and anchors again on each
// call, so a changed axis takes effect at the next resize.
void RectListBase::EnsureContent() {
    ScrollRect* s = scrollRect();
    if (!s) {
        s = gameObject()->AddComponent<ScrollRect>();
    }
    s->horizontal = axis == Axis::Horizontal;
    s->vertical = axis == Axis::Vertical;
    if (!s->content()) {
        GameObject* c = GameObject::CreateUI("Content", s->viewport());
        s->SetContent(c->rectTransform());
    }
    RectTransform* c = s->content();
    // The content hangs from the start edge of the viewport.
    if (axis == Axis::Vertical) {
        c->SetAnchors({0, 1}, {1, 1});
        c->SetPivot({0.5f, 1});
    } else {
        c->SetAnchors({0, 0}, {0, 1});
        c->SetPivot({0, 0.5f});
    }
}

void RectListBase::ResizeContent() {
    EnsureContent();
    int n = DataCount();
    float total =
        m_fPaddingHead + m_fPaddingTail + n * CellSize() + std::max(0, n - 1) * m_fSpacing;
    RectTransform* c = content();
    if (axis == Axis::Vertical)
        c->SetSizeDelta({0, total});
    else
        c->SetSizeDelta({total, 0});
}

// Content moves up (y grows) in a vertical list but left (x falls) in a horizontal one. Negating x
// makes the offset grow from the head in both.
float RectListBase::scrollPosition() const {
    RectTransform* c = content();
    if (!c)
        return 0;
    return axis == Axis::Vertical ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

void RectListBase::SetScrollPosition(float p) {
    EnsureContent();
    p = std::clamp(p, 0.0f, maxScrollPosition());
    RectTransform* c = content();
    if (axis == Axis::Vertical)
        c->SetAnchoredPosition({c->anchoredPosition().x, p});
    else
        c->SetAnchoredPosition({-p, c->anchoredPosition().y});
    // Leftover scroll momentum would otherwise carry the content away from the position just set.
    if (ScrollRect* s = scrollRect())
        s->StopMovement();
    UpdateCells();
}

// Alignment shares out the space the cell leaves free: a cell of 50 starting at 500 in a viewport
// of 200, at alignment 0.5, gives 500 - 150 * 0.5 = 425. The final clamp means entries near either
// end may not reach the requested alignment.
float RectListBase::TargetFor(int index, float alignment) const {
    index = std::clamp(index, 0, std::max(0, DataCount() - 1));
    float p = CellStart(index) - (viewportSize() - CellSize()) * alignment;
    return std::clamp(p, 0.0f, maxScrollPosition());
}

void RectListBase::JumpTo(int index, float alignment) {
    // Otherwise the next LateUpdate would put the content back on the animation's path.
    m_bAnimating = false;
    ResizeContent();
    SetScrollPosition(TargetFor(index, alignment));
}

void RectListBase::ScrollTo(int index, float duration, ListEase ease, float alignment,
                            std::function<void()> onComplete) {
    ResizeContent();
    if (duration <= 0) {
        JumpTo(index, alignment);
        // With no duration the callback runs before ScrollTo returns, not in a later frame.
        if (onComplete)
            onComplete();
        return;
    }
    m_bAnimating = true;
    m_fAnimFrom = scrollPosition();
    m_fAnimTo = TargetFor(index, alignment);
    m_fAnimTime = 0;
    m_fAnimDuration = duration;
    m_eAnimEase = ease;
    // Replaces the callback of a scroll still under way, which is then not called.
    m_fnComplete = std::move(onComplete);
    if (ScrollRect* s = scrollRect())
        s->StopMovement();
}

void RectListBase::Refresh() {
    for (auto& r : m_lCells)
        if (RectListCellBase* c = r.Get(); c && c->IsVisible() && c->m_iIndex >= 0)
            c->BindIndex(c->m_iIndex);
}

void RectListBase::UpdateContents() {
    // The context gets its count before cells are bound, as binding hands them that context.
    if (RectListContext* ctx = BaseContext())
        ctx->dataCount = DataCount();
    ResizeContent();
    // Entries may differ behind the same indices, so UpdateCells must not keep a cell just because
    // its index is still in view.
    m_bDirty = true;
    UpdateCells();
    Refresh();
}

size_t RectListBase::visibleCellCount() const {
    size_t n = 0;
    for (auto& r : m_lCells)
        if (RectListCellBase* c = r.Get(); c && c->IsVisible())
            ++n;
    return n;
}

void RectListBase::UpdateCells() {
    RectTransform* c = content();
    GameObject* tpl = CellTemplate();
    if (!c || !tpl)
        return;
    // Cells destroyed elsewhere leave empty references. They go first, because the loop below uses
    // each reference unchecked.
    std::erase_if(m_lCells, [](const Ref<RectListCellBase>& r) { return !r.Get(); });
    float pos = scrollPosition();
    float view = viewportSize();
    float step = CellSize() + m_fSpacing;
    int n = DataCount();
    // This empty range stays for a list without entries or with no positive step, and all cells
    // then end up hidden.
    int first = 0, last = -1;
    if (n > 0 && step > 0) {
        // Cell i covers [start_i, start_i + size): visible when it overlaps [pos, pos + view).
        first = std::max(
            0, static_cast<int>(std::floor((pos - m_fPaddingHead - CellSize()) / step)) + 1);
        // With step 60, cells of 50, no padding, pos 100 and view 200, first is floor(50 / 60) + 1
        // = 1 and last is ceil(300 / 60) - 1 = 4. Cell 1 ends at 110 and still shows; cell 5 would
        // start at 300, just outside.
        last =
            std::min(n - 1, static_cast<int>(std::ceil((pos + view - m_fPaddingHead) / step)) - 1);
    }
    // Cells whose entries left the window go back to the pool first.
    std::vector<RectListCellBase*> free;
    std::vector<RectListCellBase*> byIndex(static_cast<size_t>(std::max(0, last - first + 1)),
                                           nullptr);
    for (auto& r : m_lCells) {
        RectListCellBase* cell = r.Get();
        if (cell->m_iIndex >= first && cell->m_iIndex <= last && cell->IsVisible() && !m_bDirty &&
            !byIndex[static_cast<size_t>(cell->m_iIndex - first)])
            byIndex[static_cast<size_t>(cell->m_iIndex - first)] = cell;
        else
            free.push_back(cell);
    }
    m_bDirty = false;
    for (int i = first; i <= last; ++i) {
        RectListCellBase*& cell = byIndex[static_cast<size_t>(i - first)];
        bool rebind = false;
        if (!cell) {
            // Pooled cells are used up before a new one is made, so the number alive follows the
            // most shown at once, not the length of the list.
            if (!free.empty()) {
                cell = free.back();
                free.pop_back();
            } else {
                GameObject* go = Instantiate(tpl, c, false);
                go->SetName(tpl->GetName());
                cell = go->GetComponent<RectListCellBase>();
                if (!cell) {
                    DestroyImmediate(go);
                    return;
                }
                // Must be set before BindIndex, which finds the entry and the context through this
                // pointer.
                cell->m_pList = this;
                m_lCells.emplace_back(cell);
            }
            rebind = true;
        }
        cell->m_iIndex = i;
        if (!cell->IsVisible())
            cell->SetVisible(true);
        if (rebind)
            cell->BindIndex(i);
        // Kept cells are placed again too, since UpdatePosition lets them move themselves and the
        // padding or spacing may have changed.
        RectTransform* rt = cell->gameObject()->rectTransform();
        float start = CellStart(i);
        if (axis == Axis::Vertical) {
            rt->SetAnchors({0, 1}, {1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, CellSize()});
            rt->SetAnchoredPosition({0, -start});
        } else {
            rt->SetAnchors({0, 0}, {0, 1});
            rt->SetPivot({0, 0.5f});
            rt->SetSizeDelta({CellSize(), 0});
            rt->SetAnchoredPosition({start, 0});
        }
        // With pos 100 and view 200, a cell starting at 240 gets 0.7, and one starting at 60,
        // partly scrolled out, gets -0.2.
        cell->UpdatePosition(start, view > 0 ? (start - pos) / view : 0);
    }
    for (RectListCellBase* cell : free) {
        // Index -1 keeps Refresh from binding a pooled cell.
        cell->m_iIndex = -1;
        if (cell->IsVisible())
            cell->SetVisible(false);
    }
    if (pos != m_fLastPosition) {
        // Stored before the signal, so a listener that causes another UpdateCells at this position
        // does not fire it again. The initial -1 makes the first pass report position 0.
        m_fLastPosition = pos;
        onScroll.Invoke(pos);
    }
}

void RectListBase::Start() {
    UpdateContents();
}

void RectListBase::LateUpdate() {
    if (m_bAnimating) {
        // Real time keeps the animation running while game time is slowed or stopped.
        m_fAnimTime += Time::unscaledDeltaTime();
        float t = m_fAnimDuration > 0 ? m_fAnimTime / m_fAnimDuration : 1;
        float p = m_fAnimFrom + (m_fAnimTo - m_fAnimFrom) * EvaluateListEase(m_eAnimEase, t);
        RectTransform* c = content();
        // Written straight to the content without the clamp of SetScrollPosition, so OutBack may
        // overshoot the ends of the list.
        if (c) {
            if (axis == Axis::Vertical)
                c->SetAnchoredPosition({c->anchoredPosition().x, p});
            else
                c->SetAnchoredPosition({-p, c->anchoredPosition().y});
        }
        if (t >= 1) {
            m_bAnimating = false;
            // The callback is taken out and the state cleared before it runs, so it can start
            // another ScrollTo. Cells are updated first, so it finds those at the target.
            auto done = std::move(m_fnComplete);
            m_fnComplete = nullptr;
            UpdateCells();
            if (done)
                done();
            return;
        }
    }
    // A drag by the user wins: the animation stops where it is and its callback is not called.
    if (ScrollRect* s = scrollRect(); s && s->dragging())
        m_bAnimating = false;
    if (scrollPosition() != m_fLastPosition)
        UpdateCells();
}

void RectListBase::Reflect(FieldVisitor& v) {
    v.Visit("paddingHead", m_fPaddingHead);
    v.Visit("paddingTail", m_fPaddingTail);
    v.Visit("spacing", m_fSpacing);
    v.Visit("axis", axis);
}

}  // namespace engine

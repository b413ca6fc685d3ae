#pragma once

// A list that lays its cells out along one axis inside a scroll area and creates only the
// cells that are visible, reusing them as the list scrolls. Subclasses give the entry type,
// the cell size and the cell template; cells are told their entry and their position.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"

namespace engine {

class RectTransform;
class ScrollRect;
class RectListBase;

// Easing kinds of the list's scrolling animation.
enum class ListEase {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuint,
    OutQuint,
    OutBack
};
float EvaluateListEase(ListEase ease, float t);

// The state shared between a list and its cells.
class RectListContext {
public:
    virtual ~RectListContext() = default;
    // Set by the list: where the visible cells start and how many entries there are.
    int dataCount = 0;
};

class RectListCellBase : public Component {
    TC_ABSTRACT_COMPONENT(RectListCellBase)
public:
    int Index() const { return m_iIndex; }
    bool IsVisible() const { return gameObject()->activeSelf(); }
    virtual void SetVisible(bool visible) { gameObject()->SetActive(visible); }
    // Called after the list placed the cell: `position` is the cell's start along the axis
    // in content units from the list's head, `normalized` the same as 0..1 of the viewport
    // (0 at its start edge). Cells may move themselves here.
    virtual void UpdatePosition(float position, float normalized) {}

protected:
    friend class RectListBase;
    virtual void BindIndex(int index) = 0;
    int m_iIndex = -1;
    RectListBase* m_pList = nullptr;
};

class RectListBase : public Component {
    TC_ABSTRACT_COMPONENT(RectListBase)
public:
    enum class Axis { Vertical = 0, Horizontal = 1 };

    float paddingHead() const { return m_fPaddingHead; }
    float paddingTail() const { return m_fPaddingTail; }
    float spacing() const { return m_fSpacing; }
    void SetPaddingHead(float v);
    void SetPaddingTail(float v);
    void SetSpacing(float v);
    Axis axis = Axis::Vertical;

    virtual float CellSize() const = 0;
    virtual GameObject* CellTemplate() const = 0;
    virtual int DataCount() const = 0;

    // Re-binds every visible cell (entries or context changed).
    void Refresh();
    // Entries changed in number: resizes the content and re-binds.
    void UpdateContents();
    // Puts entry `index` at `alignment` of the viewport (0 start, 0.5 middle, 1 end) now.
    void JumpTo(int index, float alignment);
    // The same over `duration` seconds of real time with an easing; `onComplete` when there.
    void ScrollTo(int index, float duration, ListEase ease, float alignment,
                  std::function<void()> onComplete = {});
    bool isScrolling() const { return m_bAnimating; }

    // Scroll offset from the head (0 at the top), in content units; clamped to the list.
    float scrollPosition() const;
    void SetScrollPosition(float p);
    float maxScrollPosition() const;
    float viewportSize() const;
    // Content position of entry `index`'s start edge.
    float CellStart(int index) const;

    ScrollRect* scrollRect() const;
    RectTransform* content() const;
    // Cells alive (visible or pooled), for tests and benchmarks.
    size_t cellCount() const { return m_lCells.size(); }
    size_t visibleCellCount() const;

    Signal<float> onScroll;

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void LateUpdate() override;
    virtual RectListContext* BaseContext() = 0;
    void UpdateCells();

private:
    void EnsureContent();
    void ResizeContent();
    float TargetFor(int index, float alignment) const;

    float m_fPaddingHead = 0;
    float m_fPaddingTail = 0;
    float m_fSpacing = 0;
    std::vector<Ref<RectListCellBase>> m_lCells;
    bool m_bAnimating = false;
    float m_fAnimFrom = 0, m_fAnimTo = 0, m_fAnimTime = 0, m_fAnimDuration = 0;
    ListEase m_eAnimEase = ListEase::Linear;
    std::function<void()> m_fnComplete;
    float m_fLastPosition = -1;
    bool m_bDirty = true;
};

template <class TItem, class TContext>
class RectList;

// A cell of a typed list: told its entry and the shared context.
template <class TItem, class TContext = RectListContext>
class RectListCell : public RectListCellBase {
public:
    TContext* Context() const { return m_pContext; }
    virtual void UpdateContent(const TItem& item) = 0;

protected:
    void BindIndex(int index) override;
    TContext* m_pContext = nullptr;
};

template <class TItem, class TContext = RectListContext>
class RectList : public RectListBase {
public:
    TContext& Context() { return m_oContext; }
    const std::vector<TItem>& ItemsSource() const { return m_lItems; }
    int DataCount() const override { return static_cast<int>(m_lItems.size()); }
    void UpdateContents(std::vector<TItem> items) {
        m_lItems = std::move(items);
        m_oContext.dataCount = DataCount();
        RectListBase::UpdateContents();
    }

protected:
    RectListContext* BaseContext() override { return &m_oContext; }

private:
    friend class RectListCell<TItem, TContext>;
    std::vector<TItem> m_lItems;
    TContext m_oContext;
};

template <class TItem, class TContext>
void RectListCell<TItem, TContext>::BindIndex(int index) {
    auto* list = dynamic_cast<RectList<TItem, TContext>*>(m_pList);
    if (!list || index < 0 || index >= list->DataCount())
        return;
    m_pContext = &list->Context();
    UpdateContent(list->ItemsSource()[static_cast<size_t>(index)]);
}

}  // namespace engine

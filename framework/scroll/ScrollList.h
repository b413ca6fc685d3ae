/*
 * Edits change the models and set flags in _updateData; the adapter's onUpdate later runs
 * BaseScrollList::Update, which resizes the content and then places the items. Subclasses supply
 * the geometry: the vertical and horizontal lists walk their entries with ShowRun, while the grid
 * computes its cells directly. They get item objects from CreateItem and return the leftovers
 * through PutAway. Content size, shown items and lastStartIndex therefore lag behind an edit until
 * the next update. The Turbocharged components own a list of texts and build it over the
 * ScrollRect on their node.
 */
#pragma once

// Recycling lists: one model per entry, item objects only for the entries inside the viewport,
// hidden items pooled for reuse, and at most one rebuild per frame however many edits there
// were. Entries are values of T compared with ==.

#include <algorithm>
#include <any>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Signal.h"
#include "engine/core/Template.h"
#include "engine/ui/ScrollRect.h"

namespace framework {

struct ScrollListItemModel {
    uint64_t id = 0;  // the model's identity: shown items are found by it across edits
    std::any data;
    // The size the vertical and horizontal layouts count with. It starts as the template's size
    // and is corrected by CheckSize once the entry has been shown at another size.
    float height = 0;
    float width = 0;
};

// Added to every item object a list makes.
class ScrollListItem : public engine::Component {
    TC_COMPONENT(ScrollListItem)
public:
    engine::RectTransform* layoutRect = nullptr;
    // The index and data the object was last filled with. They stay set while it is pooled, so
    // that CreateItem can recognise an object that already shows the wanted entry.
    int index = -1;
    std::any data;

    float width() const { return layoutRect ? layoutRect->rect().width : 0; }
    float height() const { return layoutRect ? layoutRect->rect().height : 0; }
    void SetWidth(float w);
    void SetHeight(float h);

protected:
    void Awake() override { layoutRect = gameObject()->rectTransform(); }
};

// Raises onUpdate after each frame's update; the lists on its scroll area run from it.
class ScrollListAdapter : public engine::Component {
    TC_COMPONENT(ScrollListAdapter)
public:
    engine::Signal<> onUpdate;

protected:
    void LateUpdate() override { onUpdate.Invoke(); }
};

// END asks the next refresh to keep the distance to the content's end, so the visible entries stay
// where they are when the size before them changes.
enum class EKeepPaddingType { NONE = 0, START = 1, END = 2 };

// Work requested for the next update. Repeated requests merge into the same flags.
struct UpdateData {
    bool isResizeContent = false;
    bool isRefresh = false;
    EKeepPaddingType keepPaddingType = EKeepPaddingType::NONE;
    // The content rect from before a resize. Update fills it in its own copy, and Refresh compares
    // it with the new size.
    engine::Rect tempLastContentRect;
    void Reset() {
        isResizeContent = isRefresh = false;
        keepPaddingType = EKeepPaddingType::NONE;
    }
};

struct VerticalLayoutSettings {
    float paddingTop = 0, paddingBottom = 0, gap = 0;
    void Reflect(engine::FieldVisitor& v) {
        v.Visit("paddingTop", paddingTop);
        v.Visit("paddingBottom", paddingBottom);
        v.Visit("gap", gap);
    }
};
struct HorizontalLayoutSettings {
    float paddingLeft = 0, paddingRight = 0, gap = 0;
    void Reflect(engine::FieldVisitor& v) {
        v.Visit("paddingLeft", paddingLeft);
        v.Visit("paddingRight", paddingRight);
        v.Visit("gap", gap);
    }
};
enum class EGridConstraint { FLEXIBLE = 0, FIXED_COLUMN_COUNT = 1, FIXED_ROW_COUNT = 2 };
struct GridLayoutSettings {
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0, gapX = 0, gapY = 0;
    EGridConstraint constraint = EGridConstraint::FLEXIBLE;
    // The number of columns or rows in the fixed modes. In FLEXIBLE mode ResizeContent overwrites
    // it with the number of columns that fit.
    int constraintCount = 2;
    void Reflect(engine::FieldVisitor& v) {
        v.Visit("paddingLeft", paddingLeft);
        v.Visit("paddingRight", paddingRight);
        v.Visit("paddingTop", paddingTop);
        v.Visit("paddingBottom", paddingBottom);
        v.Visit("gapX", gapX);
        v.Visit("gapY", gapY);
        v.Visit("constraint", constraint);
        v.Visit("constraintCount", constraintCount);
    }
};

// One grid cell: its column and row, its offset without padding, and its entry index counted row
// by row unless AxisFlip is called.
struct GridPos {
    int x = 0, y = 0;
    float pixelX = 0, pixelY = 0;
    int index = -1;
    int _gridRowCount = 0, _gridColCount = 0;
    float _gridW = 0, _gridH = 0;
    GridPos(int x_, int y_, int colCount, int rowCount, float w, float h);
    // Switches to counting column by column, as fixed-row grids do: with 3 rows, column 2 and row
    // 1 give 3 * 2 + 1 = 7.
    void AxisFlip() { index = _gridRowCount * x + y; }
};

template <class T>
class IScrollList {
public:
    virtual ~IScrollList() = default;
    virtual void RemoveAt(int index) = 0;
    virtual void Clear() = 0;
    virtual engine::ScrollRect* scrollArea() const = 0;
    virtual int ItemCount() const = 0;
    virtual float ContentWidth() const = 0;
    virtual float ContentHeight() const = 0;
    virtual bool CheckItemShowing(int index) const = 0;
    virtual void ScrollToItem(int index) = 0;
    virtual void ScrollToPosition(engine::Vec2 position) = 0;
    virtual engine::Vec2 GetDistanceToEnd() const = 0;
    virtual void AddRange(const std::vector<T>& items) = 0;
    virtual void Add(const T& data) = 0;
    virtual void Insert(int index, const T& data) = 0;
    virtual bool Remove(const T& data) = 0;
    virtual std::vector<T> GetDatasCopy() const = 0;
};

template <class T>
class BaseScrollList : public IScrollList<T> {
public:
    // How many hidden items PutAway keeps in the pool before it destroys further ones.
    int recycleCountLimit = 10;
    // Raised while the item still carries its old index and data, so listeners can undo what they
    // set up for them.
    engine::Signal<ScrollListItem*> onItemBeforeReuse;
    // The flag is true when the item was filled anew, and false when a pooled item already held
    // this index and equal data. An item that simply stays on screen raises nothing.
    engine::Signal<ScrollListItem*, const T&, bool> onRenderItem;
    // Raised between the resize and the refresh: the content has its new size, but the items are
    // still where they were.
    engine::Signal<> onRebuildContent;
    engine::Signal<> onRefresh;
    // The first index of the last refresh. Insert and RemoveAt compare against it to tell whether
    // they change the part before the visible entries.
    int lastStartIndex = 0;

    // The scroll area is dereferenced at once and must not be null. No virtual method is called
    // here; the subclass's layout first runs from a later Update.
    BaseScrollList(engine::ScrollRect* area, engine::GameObject* itemTemplate) {
        m_oScrollArea = engine::Ref<engine::ScrollRect>(area);
        m_oContent = engine::Ref<engine::RectTransform>(area->content());
        if (auto* c = m_oContent.Get())
            c->SetLocalPosition({0, 0, 0});
        m_oItemTemplate = engine::Ref<engine::GameObject>(itemTemplate);
        if (itemTemplate) {
            engine::Rect r = itemTemplate->rectTransform()->rect();
            // This becomes the starting size of each model, and the fixed cell size of a grid.
            itemDefaultfSize = {r.width, r.height};
            itemTemplate->SetActive(false);
        }
        engine::GameObject* host = area->gameObject();
        // Lists on the same scroll area share one adapter.
        auto* adapter = host->GetComponent<ScrollListAdapter>();
        if (!adapter)
            adapter = host->AddComponent<ScrollListAdapter>();
        _proxy = engine::Ref<ScrollListAdapter>(adapter);
        // Both listeners capture this, so the list must stay at the same address until they are
        // removed.
        m_iUpdateId = adapter->onUpdate.AddListener([this] { Update(); });
        m_iScrollId = area->onValueChanged.AddListener(
            [this](engine::Vec2) { _updateData.isRefresh = true; });
    }
    ~BaseScrollList() override {
        Destroy();
        // The adapter may have gone before the list, hence the check through the reference.
        if (auto* p = _proxy.Get())
            p->onUpdate.RemoveListener(m_iUpdateId);
    }

    // Removes the scroll listener.
    void Destroy() {
        // Clearing the id makes a second call harmless, which matters because the destructor calls
        // this too. The update listener stays, so edits are still applied, but scrolling no longer
        // requests a refresh.
        if (auto* s = m_oScrollArea.Get(); s && m_iScrollId)
            s->onValueChanged.RemoveListener(m_iScrollId);
        m_iScrollId = 0;
    }

    engine::ScrollRect* scrollArea() const override { return m_oScrollArea.Get(); }
    engine::RectTransform* content() const { return m_oContent.Get(); }
    int ItemCount() const override { return static_cast<int>(_itemModels.size()); }
    float ContentWidth() const override { return content() ? content()->rect().width : 0; }
    float ContentHeight() const override { return content() ? content()->rect().height : 0; }
    const std::vector<ScrollListItemModel>& models() const { return _itemModels; }
    engine::Vec2 viewportSize() const { return m_vViewportSize; }
    size_t recycledCount() const { return _recycledItems.size(); }
    size_t showingCount() const { return _showingItems.size(); }
    const UpdateData& pending() const { return _updateData; }

    bool CheckItemShowing(int index) const override {
        // The map is keyed by model id, not index, so this has to look through the shown items.
        for (auto& [m, item] : _showingItems)
            if (item->index == index)
                return true;
        return false;
    }

    void Add(const T& data) override {
        _itemModels.push_back(NewModel(data));
        MarkAll();
    }
    void AddRange(const std::vector<T>& items) override {
        for (auto& d : items) _itemModels.push_back(NewModel(d));
        MarkAll();
    }
    void Insert(int index, const T& data) override {
        // An index equal to the count is allowed and appends.
        if (index < 0 || index > ItemCount())
            throw std::out_of_range("Index was out of range.");
        _itemModels.insert(_itemModels.begin() + index, NewModel(data));
        MarkAll();
        // The content grows before or at the first shown entry, so the scroll offset must grow
        // with it or the visible entries would jump.
        if (index <= lastStartIndex)
            _updateData.keepPaddingType = EKeepPaddingType::END;
    }
    void RemoveAt(int index) override {
        if (index < 0 || index >= ItemCount())
            throw std::out_of_range("Index was out of range.");
        _itemModels.erase(_itemModels.begin() + index);
        MarkAll();
        // Same as in Insert, with the offset shrinking by what was removed.
        if (index <= lastStartIndex)
            _updateData.keepPaddingType = EKeepPaddingType::END;
    }
    bool Remove(const T& data) override {
        // Removes the first equal entry; later duplicates stay.
        for (size_t i = 0; i < _itemModels.size(); ++i)
            if (std::any_cast<const T&>(_itemModels[i].data) == data) {
                RemoveAt(static_cast<int>(i));
                return true;
            }
        return false;
    }
    void Clear() override {
        _updateData = UpdateData{};
        // The pool is emptied first because it is collected again from the content's children
        // below; otherwise an object already pooled would be listed twice. Children without a
        // ScrollListItem are hidden but not pooled.
        _recycledItems.clear();
        _showingItems.clear();
        _itemModels.clear();
        if (auto* c = content()) {
            auto& kids = c->gameObject()->children();
            for (size_t i = kids.size(); i-- > 0;) {
                engine::GameObject* k = kids[i].get();
                k->SetActive(false);
                if (auto* item = k->GetComponent<ScrollListItem>())
                    _recycledItems.push_back(item);
            }
        }
        MarkAll();
    }
    std::vector<T> GetDatasCopy() const override {
        std::vector<T> out;
        for (auto& m : _itemModels) out.push_back(std::any_cast<const T&>(m.data));
        return out;
    }

    void ScrollToPosition(engine::Vec2 p) override { BaseScrollTo(p); }

    engine::Vec2 GetDistanceToEnd() const override {
        engine::RectTransform* c = content();
        if (!c)
            return {0, 0};
        // Scrolling right makes x negative and scrolling down makes y positive, hence the opposite
        // signs. Content 1000 high in a viewport of 400 at y = 250 leaves 350. Until the first
        // update the viewport size counts as 0.
        engine::Vec3 lp = c->localPosition();
        return {std::max(0.0f, ContentWidth() - m_vViewportSize.x + std::min(lp.x, 0.0f)),
                std::max(0.0f, ContentHeight() - m_vViewportSize.y - std::max(lp.y, 0.0f))};
    }

    // The per-frame work (the adapter calls it after the frame's update).
    void Update() {
        // Works on a copy and resets the shared flags first, so requests made by listeners during
        // this pass are kept for the next frame.
        UpdateData data = _updateData;
        _updateData.Reset();
        engine::ScrollRect* s = scrollArea();
        if (!s || !content())
            return;
        engine::Rect vr = s->viewport()->rect();
        m_vViewportSize = {vr.width, vr.height};
        // Nothing can be laid out in a viewport without a size, so both steps are requested again
        // for the next frame.
        if (m_vViewportSize == engine::Vec2(0, 0)) {
            _updateData.isRefresh = _updateData.isResizeContent = true;
            return;
        }
        // The resize comes before the refresh because Refresh clamps against the new content size,
        // and the grid needs its row and column counts. The old rect has to be read before
        // ResizeContent changes it.
        if (data.isResizeContent) {
            data.tempLastContentRect = content()->rect();
            ResizeContent(data);
            onRebuildContent.Invoke();
        }
        if (data.isRefresh) {
            lastStartIndex = Refresh(data);
            onRefresh.Invoke();
        }
        bool changed = false;
        // Listeners may have resized items while rendering or edited the list in onRefresh, hence
        // the index check. A changed size leads to a new layout in the next frame; once the model
        // holds that size, the requests stop.
        for (auto& [id, item] : _showingItems)
            if (item->index >= 0 && item->index < ItemCount() &&
                CheckSize(_itemModels[static_cast<size_t>(item->index)], item))
                changed = true;
        if (changed)
            _updateData.isRefresh = _updateData.isResizeContent = true;
    }

protected:
    virtual void ResizeContent(const UpdateData& data) = 0;
    // Places the items for the current scroll offset; returns the first shown index.
    virtual int Refresh(const UpdateData& data) = 0;
    // Whether a shown item's size differs from its model (and takes it over).
    virtual bool CheckSize(ScrollListItemModel& model, ScrollListItem* item) = 0;

    void MarkAll() { _updateData.isRefresh = _updateData.isResizeContent = true; }

    ScrollListItemModel NewModel(const T& data) {
        ScrollListItemModel m;
        // Ids start at 1 and are not reused within a list, so entries with equal data still count
        // as different models.
        m.id = ++m_iNextModelId;
        m.data = data;
        m.width = itemDefaultfSize.x;
        m.height = itemDefaultfSize.y;
        return m;
    }

    void SetContentSize(engine::Vec2 size) {
        engine::RectTransform* c = content();
        c->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
        c->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
    }

    void BaseScrollTo(engine::Vec2 p) {
        engine::RectTransform* c = content();
        if (!c)
            return;
        // Limits the target so that the viewport does not pass the content's end: 900 in content
        // of 1000 with a viewport of 400 becomes 600. Content smaller than the viewport gives 0.
        // The size is that of the last resize, so entries added since then do not count yet.
        float x = std::min(p.x, ContentWidth() - m_vViewportSize.x);
        float y = std::min(p.y, ContentHeight() - m_vViewportSize.y);
        // The content moves against the scroll direction on x, so the offset is negated there.
        c->SetLocalPosition({-std::max(x, 0.0f), std::max(y, 0.0f), 0});
        _updateData.isRefresh = true;
    }

    // Keyed by model identity.
    using ShowingMap = std::map<uint64_t, ScrollListItem*>;

    // Finds an object for entry i in three steps: the one already showing it, a pooled one, or a
    // new copy of the template. What it takes from before is erased there, so PutAway later sees
    // just the leftovers.
    ScrollListItem* CreateItem(int i, ShowingMap& before) {
        const ScrollListItemModel& m = _itemModels.at(static_cast<size_t>(i));
        const T& data = std::any_cast<const T&>(m.data);
        auto it = before.find(m.id);
        // The index must match as well. After an insert a shifted entry keeps its id but has a new
        // index, so it gets another object and is rendered again.
        if (it != before.end() && it->second->index == i) {
            ScrollListItem* item = it->second;
            before.erase(it);
            return item;
        }
        ScrollListItem* item = nullptr;
        // Items that leave the screen in this pass join the pool only in PutAway, so a copy may be
        // made although some are about to be freed.
        if (_recycledItems.empty()) {
            engine::GameObject* go = engine::Instantiate(m_oItemTemplate.Get(), content(), false);
            if (!go->activeSelf())
                go->SetActive(true);
            item = go->AddComponent<ScrollListItem>();
            item->layoutRect = go->rectTransform();
            // Anchor and pivot sit in the top left corner, so a position of (x, -y) puts the
            // item's corner x to the right and y down from the content's corner.
            item->layoutRect->SetAnchors({0, 1}, {0, 1});
            item->layoutRect->SetPivot({0, 1});
        } else {
            // Starts with the most recently hidden object, looking for one that still holds this
            // index and equal data. It is shown again without being refilled or resized.
            for (size_t k = _recycledItems.size(); k-- > 0;) {
                ScrollListItem* r = _recycledItems[k];
                if (r->index == i && r->data.has_value() &&
                    std::any_cast<const T&>(r->data) == data) {
                    _recycledItems.erase(_recycledItems.begin() + static_cast<std::ptrdiff_t>(k));
                    r->gameObject()->SetActive(true);
                    onRenderItem.Invoke(r, data, false);
                    return r;
                }
            }
            // Without a match the object that has been pooled longest is taken and refilled.
            item = _recycledItems.front();
            _recycledItems.erase(_recycledItems.begin());
            onItemBeforeReuse.Invoke(item);
        }
        item->gameObject()->SetName("item_" + std::to_string(i));
        // Index, data and size are set before onRenderItem, so a listener sees the new entry and
        // may change the size; Update picks that up through CheckSize.
        item->index = i;
        item->data = m.data;
        item->SetWidth(m.width);
        item->SetHeight(m.height);
        if (!item->gameObject()->activeSelf())
            item->gameObject()->SetActive(true);
        onRenderItem.Invoke(item, data, true);
        return item;
    }

    // Shows the entries from the first one that reaches `start` along the list's axis, laid one
    // after the other from `padding` with `gap`, until the viewport is covered (at least one
    // when any remain). Returns the first shown index (the count when none reaches the start).
    int ShowRun(float start, float padding, float gap, float viewport, bool vertical) {
        auto extent = [vertical](const ScrollListItemModel& m) {
            return vertical ? m.height : m.width;
        };
        // Example: padding 10, gap 5, entries of 100, start 230, viewport 200. Entries end at 110,
        // 215 and 320, so the first shown is index 2, placed at 220. Index 3 follows at 325; the
        // next would start at 430, which is 200 past the start, and the run ends.
        int n = ItemCount();
        float pos = padding;
        int i = 0;
        for (; i < n; ++i) {
            float size = extent(_itemModels[static_cast<size_t>(i)]);
            if (start <= pos + size)
                break;
            pos += size + gap;
        }
        int first = i;
        // A copy is needed because _showingItems is rebuilt while CreateItem still looks up the
        // previous objects.
        auto before = _showingItems;
        _showingItems.clear();
        while (i < n) {
            ScrollListItem* item = CreateItem(i, before);
            _showingItems[_itemModels[static_cast<size_t>(i)].id] = item;
            item->layoutRect->SetLocalPosition(vertical ? engine::Vec3(0, -pos, 0)
                                                        : engine::Vec3(pos, 0, 0));
            // Uses the object's real size rather than the model's, because a listener may just
            // have changed it; the following entries then neither overlap it nor leave a hole.
            pos += (vertical ? item->height() : item->width()) + gap;
            ++i;
            if (!(pos - start < viewport))
                break;
        }
        PutAway(before);
        return first;
    }
    // Offset of entry `index`'s start edge along the axis (the index clamped to the list).
    float RunOffset(int index, float padding, float gap, bool vertical) const {
        int n = ItemCount();
        index = std::clamp(index, 0, std::max(0, n - 1));
        float pos = padding;
        // Adds up model sizes, so entries that have not been shown yet count with the template's
        // size and the offset may shift once they have been.
        for (int i = 0; i < index && i < n; ++i) {
            const ScrollListItemModel& m = _itemModels[static_cast<size_t>(i)];
            pos += (vertical ? m.height : m.width) + gap;
        }
        return pos;
    }

    void PutAway(ShowingMap& left) {
        // Pooled objects are deactivated but stay children of the content, ready for CreateItem;
        // those above the limit are destroyed.
        for (auto& [m, item] : left) {
            if (static_cast<int>(_recycledItems.size()) < recycleCountLimit) {
                item->gameObject()->SetActive(false);
                _recycledItems.push_back(item);
            } else {
                engine::Destroy(item->gameObject());
            }
        }
        left.clear();
    }

    UpdateData _updateData;
    engine::Ref<engine::ScrollRect> m_oScrollArea;
    engine::Ref<engine::RectTransform> m_oContent;
    engine::Ref<engine::GameObject> m_oItemTemplate;
    engine::Vec2 itemDefaultfSize{0, 0};
    engine::Vec2 m_vViewportSize{0, 0};
    std::vector<ScrollListItemModel> _itemModels;
    ShowingMap _showingItems;
    std::vector<ScrollListItem*> _recycledItems;
    engine::Ref<ScrollListAdapter> _proxy;
    // The scroll offset used by the last refresh, from which an END refresh works out the new one.
    float contentRenderStartPos = 0;

private:
    uint64_t m_iNextModelId = 0;
    engine::Signal<>::Id m_iUpdateId = 0;
    engine::Signal<engine::Vec2>::Id m_iScrollId = 0;
};

template <class T>
class VerticalScrollList : public BaseScrollList<T> {
public:
    VerticalLayoutSettings layout;
    VerticalScrollList(engine::ScrollRect* area, engine::GameObject* tpl,
                       const VerticalLayoutSettings* settings = nullptr)
        : BaseScrollList<T>(area, tpl), layout(settings ? *settings : VerticalLayoutSettings{}) {}

    void ScrollToItem(int index) override {
        // The list scrolls along y; BaseScrollTo limits the offset at the content's end.
        this->BaseScrollTo({0, this->RunOffset(index, layout.paddingTop, layout.gap, true)});
    }
    // This overload would hide the inherited one that takes a Vec2, so the using declaration
    // brings it back.
    void ScrollToPosition(float position) { this->BaseScrollTo({0, position}); }
    using BaseScrollList<T>::ScrollToPosition;

protected:
    void ResizeContent(const UpdateData&) override {
        // The loop adds a gap after each entry, one too many, so one is taken off up front. Three
        // entries of 100 with gap 10 and paddings of 5 give 5 + 5 - 10 + 330 = 330.
        float h = layout.paddingTop + layout.paddingBottom - layout.gap;
        for (auto& m : this->_itemModels) h += m.height + layout.gap;
        this->SetContentSize({this->m_vViewportSize.x, h});
    }
    int Refresh(const UpdateData& data) override {
        engine::RectTransform* c = this->content();
        float contentH = this->ContentHeight();
        // Moves the offset by as much as the content grew: with start 300, growth from 1000 to
        // 1110 gives 410, and the same entries stay in view.
        if (data.keepPaddingType == EKeepPaddingType::END) {
            engine::Vec3 lp = c->localPosition();
            c->SetLocalPosition(
                {lp.x, (contentH - data.tempLastContentRect.height) + this->contentRenderStartPos,
                 lp.z});
        }
        // When the content is pulled beyond an end, the entries are laid out as if it stood at
        // that end; the content's own position is left alone.
        float y = c->localPosition().y;
        if (y < 0)
            y = 0;
        else if (y > contentH - this->m_vViewportSize.y)
            y = contentH - this->m_vViewportSize.y;
        this->contentRenderStartPos = y;
        return this->ShowRun(y, layout.paddingTop, layout.gap, this->m_vViewportSize.y, true);
    }
    bool CheckSize(ScrollListItemModel& m, ScrollListItem* item) override {
        // The exact comparison is enough, because the model takes over the item's own value and
        // the next check then finds them equal.
        if (item->height() == m.height)
            return false;
        m.height = item->height();
        return true;
    }
};

template <class T>
class HorizontalScrollList : public BaseScrollList<T> {
public:
    HorizontalLayoutSettings layout;
    HorizontalScrollList(engine::ScrollRect* area, engine::GameObject* tpl,
                         const HorizontalLayoutSettings* settings = nullptr)
        : BaseScrollList<T>(area, tpl), layout(settings ? *settings : HorizontalLayoutSettings{}) {}

    void ScrollToItem(int index) override {
        this->BaseScrollTo({this->RunOffset(index, layout.paddingLeft, layout.gap, false), 0});
    }
    void ScrollToPosition(float position) { this->BaseScrollTo({position, 0}); }
    using BaseScrollList<T>::ScrollToPosition;

protected:
    void ResizeContent(const UpdateData&) override {
        // As in the vertical list, one gap is taken off because the loop adds one per entry.
        float w = layout.paddingLeft + layout.paddingRight - layout.gap;
        for (auto& m : this->_itemModels) w += m.width + layout.gap;
        this->SetContentSize({w, this->m_vViewportSize.y});
    }
    int Refresh(const UpdateData& data) override {
        engine::RectTransform* c = this->content();
        float contentW = this->ContentWidth();
        if (data.keepPaddingType == EKeepPaddingType::END) {
            engine::Vec3 lp = c->localPosition();
            // The content moves left as the offset grows, so the sum is negated: start 300 and a
            // growth of 110 give x = -410.
            c->SetLocalPosition(
                {-((contentW - data.tempLastContentRect.width) + this->contentRenderStartPos), lp.y,
                 lp.z});
        }
        float lx = c->localPosition().x;
        // Turns the negative x into a positive offset; a pull beyond the left end counts as 0.
        float start = lx > 0 ? 0 : -lx;
        if (start > contentW - this->m_vViewportSize.x)
            start = contentW - this->m_vViewportSize.x;
        this->contentRenderStartPos = start;
        return this->ShowRun(start, layout.paddingLeft, layout.gap, this->m_vViewportSize.x, false);
    }
    bool CheckSize(ScrollListItemModel& m, ScrollListItem* item) override {
        if (item->width() == m.width)
            return false;
        m.width = item->width();
        return true;
    }
};

template <class T>
class GridScrollList : public BaseScrollList<T> {
public:
    GridLayoutSettings layout;
    int rowCount = 0, colCount = 0;
    // The step from one cell to the next: cell size plus gap. ResizeContent sets it, and Refresh
    // and ScrollToItem depend on it.
    float _bigW = 0, _bigH = 0;

    GridScrollList(engine::ScrollRect* area, engine::GameObject* tpl,
                   const GridLayoutSettings* settings = nullptr)
        : BaseScrollList<T>(area, tpl), layout(settings ? *settings : GridLayoutSettings{}) {}

    void ScrollToItem(int index) override {
        int col = 0, row = 0;
        // Before the first resize the counts are 0, and the target is the first cell. Afterwards
        // index 7 with 3 fixed rows gives column 2 and row 1, while with 3 fixed columns it gives
        // row 2 and column 1.
        if (rowCount != 0 && colCount != 0) {
            if (layout.constraint == EGridConstraint::FIXED_ROW_COUNT) {
                col = index / rowCount;
                row = index - col * rowCount;
            } else {
                row = index / colCount;
                col = index - row * colCount;
            }
        }
        this->BaseScrollTo({col * _bigW + layout.paddingLeft, row * _bigH + layout.paddingTop});
    }

protected:
    void ResizeContent(const UpdateData&) override {
        int n = this->ItemCount();
        float W = this->itemDefaultfSize.x, H = this->itemDefaultfSize.y;
        _bigW = W + layout.gapX;
        _bigH = H + layout.gapY;
        rowCount = colCount = 0;
        float bodyW = 0, bodyH = 0;
        switch (layout.constraint) {
            case EGridConstraint::FLEXIBLE: {
                float usable = this->m_vViewportSize.x - layout.paddingLeft - layout.paddingRight;
                // The gap is added to the usable width because the last column needs none after
                // it. With 480 usable, cells of 100 and gap 20, 500 / 120 gives 4 columns.
                layout.constraintCount =
                    _bigW > 0 ? static_cast<int>((usable + layout.gapX) / _bigW) : 0;
                if (n >= 1 && layout.constraintCount > 0) {
                    // Rounds up in whole numbers: 10 entries in 4 columns give 9 / 4 + 1 = 3 rows.
                    // The test for n is needed because an empty list would otherwise get a row.
                    rowCount = (n - 1) / layout.constraintCount + 1;
                    bodyH = rowCount * _bigH - layout.gapY;
                }
                colCount = layout.constraintCount;
                // The width is that of the viewport less the paddings, even if the columns do not
                // fill it, so the content is no wider than the viewport.
                bodyW = usable;
                break;
            }
            case EGridConstraint::FIXED_COLUMN_COUNT:
                // Fewer entries than columns make the grid narrower instead of leaving empty
                // columns.
                colCount = std::min(layout.constraintCount, n);
                bodyW = colCount * _bigW - layout.gapX;
                if (n >= 1 && colCount > 0) {
                    rowCount = (n - 1) / colCount + 1;
                    bodyH = rowCount * _bigH - layout.gapY;
                }
                break;
            case EGridConstraint::FIXED_ROW_COUNT:
                // Mirrors the fixed-column case: the rows are given and the columns follow from
                // the number of entries.
                rowCount = std::min(layout.constraintCount, n);
                bodyH = std::max(rowCount * _bigH - layout.gapY, 0.0f);
                if (n >= 1 && rowCount > 0) {
                    colCount = (n - 1) / rowCount + 1;
                    bodyW = colCount * _bigW - layout.gapX;
                }
                break;
        }
        // An empty grid can yield a negative body of minus one gap, which is raised to 0 before
        // the paddings are added.
        this->SetContentSize({std::max(bodyW, 0.0f) + layout.paddingLeft + layout.paddingRight,
                              std::max(bodyH, 0.0f) + layout.paddingTop + layout.paddingBottom});
    }
    int Refresh(const UpdateData&) override {
        engine::RectTransform* c = this->content();
        engine::Vec3 lp = c->localPosition();
        float sx = lp.x > 0 ? 0 : -lp.x;
        float sy = std::max(lp.y, 0.0f);
        int first = 0;
        std::vector<GridPos> cells;
        int n = this->ItemCount();
        if (colCount >= 1 && rowCount >= 1) {
            GridPos start(static_cast<int>(sx / _bigW), static_cast<int>(sy / _bigH), colCount,
                          rowCount, _bigW, _bigH);
            first = start.index;
            GridPos end(static_cast<int>((sx + this->m_vViewportSize.x) / _bigW),
                        static_cast<int>((sy + this->m_vViewportSize.y) / _bigH), colCount,
                        rowCount, _bigW, _bigH);
            if (layout.constraint == EGridConstraint::FIXED_ROW_COUNT) {
                // Entries run down each column here, so the column loop is the outer one and
                // AxisFlip computes the matching index.
                for (int x = start.x; x <= end.x; ++x)
                    for (int y = start.y; y <= end.y; ++y) {
                        GridPos g(x, y, colCount, rowCount, _bigW, _bigH);
                        g.AxisFlip();
                        // The index rises along the inner loop, so the rest of this column would
                        // be past the last entry too.
                        if (g.index < 0 || g.index >= n)
                            break;
                        cells.push_back(g);
                    }
            } else {
                for (int y = start.y; y <= end.y; ++y)
                    for (int x = start.x; x <= end.x; ++x) {
                        GridPos g(x, y, colCount, rowCount, _bigW, _bigH);
                        if (g.index < 0 || g.index >= n)
                            break;
                        cells.push_back(g);
                    }
            }
        }
        auto before = this->_showingItems;
        this->_showingItems.clear();
        for (const GridPos& g : cells) {
            ScrollListItem* item = this->CreateItem(g.index, before);
            this->_showingItems[this->_itemModels[static_cast<size_t>(g.index)].id] = item;
            // GridPos offsets leave out the paddings, and y is negated because the content extends
            // downwards.
            item->layoutRect->SetLocalPosition(
                {g.pixelX + layout.paddingLeft, -g.pixelY - layout.paddingTop, 0});
        }
        this->PutAway(before);
        return first;
    }
    // Cells share one size, so a resized item is set back to the template's size. Returning false
    // avoids another layout, since neither models nor content change.
    bool CheckSize(ScrollListItemModel&, ScrollListItem* item) override {
        if (item->width() != this->itemDefaultfSize.x)
            item->SetWidth(this->itemDefaultfSize.x);
        if (item->height() != this->itemDefaultfSize.y)
            item->SetHeight(this->itemDefaultfSize.y);
        return false;
    }
};

// Components that put a list on the scroll area of their node (entries are texts); the list
// is made on the first request.
template <class List, class Settings>
class TurbochargedScrollList : public engine::Component {
public:
    engine::Ref<engine::GameObject> itemTemplate;
    Settings layout;
    // Returns null while the node has no ScrollRect and tries again on the next call. The
    // component owns the list, so the pointer must not outlive it. The list copies layout when it
    // is made; later changes have to go to the list's own layout.
    List* GetList() {
        if (!_list)
            if (auto* s = GetComponent<engine::ScrollRect>())
                _list = std::make_unique<List>(s, itemTemplate.Get(), &layout);
        return _list.get();
    }
    void Reflect(engine::FieldVisitor& v) override {
        v.Visit("itemTemplate", itemTemplate);
        v.Visit("layout", layout);
    }

private:
    std::unique_ptr<List> _list;
};

class TurbochargedVerticalScrollList
    : public TurbochargedScrollList<VerticalScrollList<std::string>, VerticalLayoutSettings> {
    TC_COMPONENT(TurbochargedVerticalScrollList)
};
class TurbochargedHorizontalScrollList
    : public TurbochargedScrollList<HorizontalScrollList<std::string>, HorizontalLayoutSettings> {
    TC_COMPONENT(TurbochargedHorizontalScrollList)
};
class TurbochargedGridScrollList
    : public TurbochargedScrollList<GridScrollList<std::string>, GridLayoutSettings> {
    TC_COMPONENT(TurbochargedGridScrollList)
};

void RegisterScrollComponents();

}  // namespace framework

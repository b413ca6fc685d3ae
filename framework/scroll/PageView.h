/*
 * Builds a row of pages from data and slides their container to bring one page into place at a
 * time. InitBanner creates the pages and records the container offset for each; until the owner
 * calls it, the routines have nothing to move. AutoRoutine steps curIndex on a timer and starts
 * TranslateRoutine, which eases the container to the recorded offset and then tells the listener.
 * A drag stops both routines when it begins and starts them again with a new curIndex when it
 * ends.
 */
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

namespace framework {

template <class T>
class OnPageChangedListener {
public:
    virtual ~OnPageChangedListener() = default;
    virtual void OnChanged(engine::GameObject* bannerItem, int position, const T& bannerData) = 0;
};

// A horizontal pager that snaps to whole pages and advances by itself every AutoTime seconds
// of real time. A subclass supplies the data and fills the pages.
template <class T>
class PageView : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IEndDragHandler {
public:
    bool IsAuto = true;
    float AutoTime = 2;
    engine::Ref<engine::GameObject> Container;
    std::shared_ptr<engine::Prefab> ItemTemplate;
    engine::Ref<engine::GameObject> ItemTemplateNode;  // a node of the page instead of an asset

    virtual std::vector<T> GetData() = 0;
    virtual void OnBindItemHolder(engine::GameObject* bannerItem, int position) = 0;

    // There is room for one listener: a second call replaces the first, and null turns the
    // notification off.
    void AddOnBannerChangedListener(std::shared_ptr<OnPageChangedListener<T>> l) {
        onPageChangedListener = std::move(l);
    }

    void InitBanner() {
        mData = GetData();
        if (mData.empty())
            return;
        engine::GameObject* container = Container.Get();
        // A template node of the page takes precedence over the asset.
        engine::GameObject* tpl = ItemTemplateNode.Get()
                                      ? ItemTemplateNode.Get()
                                      : (ItemTemplate ? ItemTemplate->Root() : nullptr);
        if (!container || !tpl)
            return;
        mItemWidths.clear();
        pageItems.clear();
        float maxH = 0;
        for (size_t i = 0; i < mData.size(); ++i) {
            engine::GameObject* item = engine::Instantiate(tpl, container->transform(), true);
            item->SetActive(true);
            engine::Rect r = item->rectTransform()->rect();
            itemWidth = r.width;
            // Stored before this page's own width is added, so it is minus the width of the pages
            // before it. Starting from 0, three pages of 300 give 0, -300 and -600.
            mItemWidths.push_back(-mContainerWidth);
            mContainerWidth += r.width;
            maxH = std::max(maxH, r.height);
            item->SetName("banner_" + std::to_string(i));
            pageItems.emplace_back(item);
            OnBindItemHolder(item, static_cast<int>(i));
        }
        engine::RectTransform* crt = container->rectTransform();
        crt->SetSizeDelta({mContainerWidth, maxH});
        crt->SetAnchoredPosition({0, 0});
        auto* layout = container->GetComponent<engine::HorizontalLayoutGroup>();
        if (!layout) {
            layout = container->AddComponent<engine::HorizontalLayoutGroup>();
            // Control and expansion are off so that pages keep the widths the offsets were
            // computed from.
            layout->childControlWidth = layout->childControlHeight = false;
            layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        }
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(crt);
        // Inertia would keep moving the container after a drag, against TranslateRoutine.
        if (auto* s = GetComponent<engine::ScrollRect>())
            s->inertia = false;
    }

    // Divides by the width of the last page built, so it relies on equal page widths. At x = -620
    // with pages of 300, 2.07 rounds to page 2. The result is not clamped; the callers check the
    // range.
    int NearestPage() const {
        engine::GameObject* c = Container.Get();
        if (!c || itemWidth == 0)
            return 0;
        return static_cast<int>(
            std::nearbyint(-c->rectTransform()->anchoredPosition().x / itemWidth));
    }

    void OnBeginDrag(engine::PointerEventData&) override { StopRoutines(); }

    void OnEndDrag(engine::PointerEventData& e) override {
        // A last movement of more than 1 to the right goes back a page, to the left goes on a
        // page; a smaller one settles on the nearest page.
        if (std::abs(e.delta.x) > 1)
            curIndex += e.delta.x > 0 ? -1 : 1;
        else
            curIndex = NearestPage();
        int n = static_cast<int>(pageItems.size());
        // Dragging stops at the ends, whereas AutoRoutine wraps around. The upper bound comes
        // first: with no pages it yields -1, which the lower bound then turns into 0.
        if (curIndex >= n)
            curIndex = n - 1;
        if (curIndex < 0)
            curIndex = 0;
        // Makes the new AutoRoutine wait a full AutoTime, so it does not step on at once from the
        // page just chosen.
        isSkip = true;
        isAnimating = true;
        translateAnim = this->StartRoutine(TranslateRoutine());
        autoChanger = this->StartRoutine(AutoRoutine());
    }

    int CurrentIndex() const { return curIndex; }
    bool IsAnimating() const { return isAnimating; }
    const std::vector<float>& ItemWidths() const { return mItemWidths; }

    void Reflect(engine::FieldVisitor& v) override {
        v.Visit("IsAuto", IsAuto);
        v.Visit("AutoTime", AutoTime);
        v.Visit("Container", Container);
        v.Visit("ItemTemplate", ItemTemplate);
        v.Visit("ItemTemplateNode", ItemTemplateNode);
    }

protected:
    void OnEnable() override {
        isSkip = true;
        autoChanger = this->StartRoutine(AutoRoutine());
    }

    void OnDisable() override {
        // Snaps to a page without animation, so that the pager is not left between two pages when
        // it is enabled again.
        curIndex = NearestPage();
        if (engine::GameObject* c = Container.Get();
            c && curIndex >= 0 && curIndex < static_cast<int>(mItemWidths.size()))
            c->rectTransform()->SetAnchoredPosition(
                {mItemWidths[static_cast<size_t>(curIndex)], 0});
        StopRoutines();
    }

    std::vector<T> mData;
    // Container x positions, one per page, zero or negative; not the widths themselves.
    std::vector<float> mItemWidths;
    std::vector<engine::Ref<engine::GameObject>> pageItems;
    float mContainerWidth = 0;
    int curIndex = 0;
    bool isAnimating = false;
    float itemWidth = 0;
    // Routine ids, where 0 means there is nothing to stop.
    engine::RoutineId translateAnim = 0;
    engine::RoutineId autoChanger = 0;
    bool isSkip = false;
    std::shared_ptr<OnPageChangedListener<T>> onPageChangedListener;

private:
    void StopRoutines() {
        if (translateAnim)
            this->StopRoutine(translateAnim);
        if (autoChanger)
            this->StopRoutine(autoChanger);
        translateAnim = autoChanger = 0;
    }

    engine::Routine TranslateRoutine() {
        while (isAnimating) {
            engine::GameObject* c = Container.Get();
            if (!c || curIndex < 0 || curIndex >= static_cast<int>(mItemWidths.size()))
                break;
            float target = mItemWidths[static_cast<size_t>(curIndex)];
            float x = c->rectTransform()->anchoredPosition().x;
            // Covers 8% of the remaining distance per step: from 0 towards -300 it goes to -24,
            // then to -46.08.
            float nx = x + (target - x) * 0.08f;
            // The steps keep shrinking, so the last 5 units are taken in one jump to end the slide
            // exactly on the page.
            if (std::abs(std::abs(nx) - std::abs(target)) < 5) {
                nx = target;
                isAnimating = false;
            }
            c->rectTransform()->SetAnchoredPosition({nx, 0});
            co_await engine::WaitRealSeconds(0.01);
        }
        if (onPageChangedListener && curIndex >= 0 && curIndex < static_cast<int>(pageItems.size()))
            onPageChangedListener->OnChanged(pageItems[static_cast<size_t>(curIndex)].Get(),
                                             curIndex, mData[static_cast<size_t>(curIndex)]);
        co_await engine::NextFrame();
    }

    engine::Routine AutoRoutine() {
        // IsAuto is read once, at the start. A later change takes effect when the routine is next
        // started, on enabling or after a drag.
        if (!IsAuto) {
            co_await engine::NextFrame();
            co_return;
        }
        for (;;) {
            if (isSkip) {
                isSkip = false;
                co_await engine::WaitRealSeconds(AutoTime);
            }
            int n = static_cast<int>(pageItems.size());
            // Wraps from the last page to the first; the test avoids a division by zero when there
            // are no pages.
            curIndex = n > 0 ? (curIndex + 1) % n : 0;
            isAnimating = true;
            // Two slides at once would both move the container, so the earlier one is stopped
            // first.
            if (translateAnim)
                this->StopRoutine(translateAnim);
            translateAnim = this->StartRoutine(TranslateRoutine());
            co_await engine::WaitRealSeconds(AutoTime);
        }
    }
};

}  // namespace framework

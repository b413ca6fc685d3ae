#pragma once

// The page manager: the main page, the current page, and a stack of full-screen pages.
// Switching the current page hides the old one and shows the new one; Pop destroys the
// current page and returns the next one. Main thread only.

#include <mutex>
#include <vector>

#include "engine/core/Object.h"

namespace game {

class UIView;

class UIManager {
public:
    static std::mutex _instanceLock;

    int MaxCount() const { return maxCount; }
    void SetMaxCount(int count) { maxCount = count; }
    int Count() const;
    int VisibleCount() const;

    UIView* CurrentView() const;
    // Hides the current page (if any), stores the new one and shows it (if not null).
    void SetCurrentView(UIView* view);
    UIView* MainView() const;
    void SetMainView(UIView* view);

    void Clear() { uiViews.clear(); }
    int IndexOf(const UIView* view) const;
    bool Contains(const UIView* view) const { return IndexOf(view) >= 0; }
    // std::out_of_range outside 0..Count-1.
    UIView* Get(int index) const;
    // async::ArgumentNullException ("view") for null.
    void Add(UIView* view);
    bool Remove(UIView* view);
    UIView* RemoveAt(int index);
    // FULL pages only; the oldest goes when the stack outgrows maxCount.
    void Push(UIView* view);
    // Destroys the current page unless it is the main page; the top of the stack (removed from
    // it), else the main page, becomes current (it is not shown here) and is returned.
    UIView* Pop();

private:
    void Prune();
    std::vector<engine::Ref<UIView>> uiViews;
    engine::Ref<UIView> currentView;
    engine::Ref<UIView> mainView;
    int maxCount = 50;
};

}  // namespace game

/*
 * Tracks which page is current and which full-screen pages wait behind it. Pages are held as
 * references that turn null when the page is destroyed, and dead entries are swept out before the
 * list is counted, searched or indexed. The manager does not own its pages: taking one off the
 * list leaves it alive, and only Pop destroys one.
 */
#include "app/shell/UIManager.h"

#include <stdexcept>
#include <string>

#include "app/shell/UIView.h"
#include "framework/async/Exceptions.h"

namespace game {

std::mutex UIManager::_instanceLock;

namespace {
std::out_of_range OutOfRange(int index) {
    return std::out_of_range(
        "Index was out of range. Must be non-negative and less than the size of the "
        "collection. (Parameter 'index') Actual value was " +
        std::to_string(index) + ".");
}
}  // namespace

void UIManager::Prune() {
    std::erase_if(uiViews, [](const engine::Ref<UIView>& v) { return !v.Get(); });
}

int UIManager::Count() const {
    // Counting may shrink the list, so indices taken before a page was destroyed can point to
    // another page afterwards.
    const_cast<UIManager*>(this)->Prune();
    return static_cast<int>(uiViews.size());
}

int UIManager::VisibleCount() const {
    int n = 0;
    // Does not sweep the list; dead entries are skipped one by one.
    for (auto& v : uiViews)
        if (UIView* page = v.Get(); page && page->Visibility())
            ++n;
    return n;
}

void UIManager::SetCurrentView(UIView* view) {
    // Passing the page that is already current hides it and shows it again.
    if (UIView* current = currentView.Get())
        current->Hide(false);
    currentView = engine::Ref<UIView>(view);
    if (view)
        view->Show(false);
}

int UIManager::IndexOf(const UIView* view) const {
    const_cast<UIManager*>(this)->Prune();
    for (size_t i = 0; i < uiViews.size(); ++i)
        if (uiViews[i].Get() == view)
            return static_cast<int>(i);
    return -1;
}

UIView* UIManager::Get(int index) const {
    // Count() sweeps first, so an index that passes the check refers to a live page.
    if (index < 0 || index >= Count())
        throw OutOfRange(index);
    return uiViews[static_cast<size_t>(index)].Get();
}

void UIManager::Add(UIView* view) {
    if (!view)
        throw async::ArgumentNullException("view");
    // A page already in the list keeps its place; adding it again does not move it to the top.
    if (!Contains(view))
        uiViews.emplace_back(view);
}

bool UIManager::Remove(UIView* view) {
    if (!view)
        throw async::ArgumentNullException("view");
    int i = IndexOf(view);
    if (i < 0)
        return false;
    uiViews.erase(uiViews.begin() + i);
    return true;
}

UIView* UIManager::RemoveAt(int index) {
    if (index < 0 || index >= Count())
        throw OutOfRange(index);
    UIView* view = uiViews[static_cast<size_t>(index)].Get();
    uiViews.erase(uiViews.begin() + index);
    return view;
}

void UIManager::Push(UIView* view) {
    if (!view || view->GetViewType() != ViewType::FULL)
        return;
    Add(view);
    // With the limit at 50, the 51st page pushes out the one at index 0, which is forgotten but
    // not destroyed.
    if (Count() > maxCount)
        RemoveAt(0);
}

UIView* UIManager::Pop() {
    UIView* current = currentView.Get();
    // With C current and A, B on the stack, C is destroyed, B is taken off and returned, and A
    // stays. If C was on the stack as well, the sweep in Count() drops it.
    if (current && current != mainView.Get()) {
        current->Destroy();
        currentView.Reset();
    }
    if (Count() > 0) {
        UIView* top = RemoveAt(Count() - 1);
        currentView = engine::Ref<UIView>(top);
        return top;
    }
    currentView = mainView;
    return mainView.Get();
}

UIView* UIManager::CurrentView() const {
    return currentView.Get();
}

UIView* UIManager::MainView() const {
    return mainView.Get();
}

void UIManager::SetMainView(UIView* view) {
    mainView = engine::Ref<UIView>(view);
}

}  // namespace game

/*
 * Keeps one overlay page and a static count of the callers waiting on it. Show makes the page when
 * there is none and raises the count; Hide lowers it and hides the page at zero or below. After
 * two calls to Show, the first Hide leaves the page up and the second hides it.
 */
#include "app/shell/LoadingHelper.h"

#include "app/shell/ApplicationContext.h"
#include "app/shell/ResourcesViewLocator.h"
#include "app/shell/UIManager.h"
#include "app/shell/UIView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace game {

std::shared_ptr<ResourcesViewLocator> LoadingHelper::m_oViewLocator;
std::shared_ptr<UIManager> LoadingHelper::m_oUiManager;
std::shared_ptr<ApplicationContext> LoadingHelper::m_oContext;
engine::Ref<LoadingView> LoadingHelper::m_oLoadingView;
int LoadingHelper::m_iCount = 0;

void LoadingHelper::InitLoading() {
    m_oContext = ApplicationContext::InstancePtr();
    m_oViewLocator = m_oContext->ViewLocator();
    m_oUiManager = m_oContext->Manager();
    // The services are fetched anew on each call, but a page that still exists is kept.
    if (!m_oLoadingView.Get() && m_oViewLocator) {
        LoadingView* view =
            m_oViewLocator->LoadView<LoadingView>(kTemplatePath, m_oContext->CanvasTf(), false);
        if (!view)
            engine::log::Error("no loading page at {}", kTemplatePath);
        m_oLoadingView = engine::Ref<LoadingView>(view);
    }
    m_iCount = 0;
}

void LoadingHelper::Show() {
    if (!m_oLoadingView.Get())
        InitLoading();
    if (LoadingView* view = m_oLoadingView.Get()) {
        view->Show(false);
        view->transform()->SetSiblingIndex(kSiblingIndex);
    }
    // Counted even when the page could not be loaded, so the matching Hide stays balanced.
    m_iCount += 1;
}

void LoadingHelper::Hide() {
    m_iCount -= 1;
    if (m_iCount <= 0)
        if (LoadingView* view = m_oLoadingView.Get())
            view->Hide(false);
}

void LoadingHelper::HideForce() {
    // Whatever the count was, say 3, it becomes 1 here, so the decrement in Hide brings it to 0
    // and hides the page.
    m_iCount = 1;
    Hide();
}

bool LoadingHelper::Visible() {
    LoadingView* view = m_oLoadingView.Get();
    return view && view->Visibility();
}

void LoadingHelper::Reset() {
    m_oViewLocator.reset();
    m_oUiManager.reset();
    m_oContext.reset();
    m_oLoadingView.Reset();
    m_iCount = 0;
}

LoadingView* LoadingHelper::View() {
    return m_oLoadingView.Get();
}

}  // namespace game

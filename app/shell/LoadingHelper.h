#pragma once

// The counted waiting overlay shown while a rewarded video is fetched: every Show needs a
// Hide; HideForce always hides. The page is made on first use from "Prefabs/Loading/LoadingPage"
// under the context's canvas transform and drawn above every other page.

#include <memory>

#include "engine/core/Object.h"

namespace game {

class ApplicationContext;
class LoadingView;
class ResourcesViewLocator;
class UIManager;

class LoadingHelper {
public:
    static constexpr const char* kTemplatePath = "Prefabs/Loading/LoadingPage";
    static constexpr int kSiblingIndex = 1000;

    static void Show();
    static void Hide();
    static void HideForce();
    static void InitLoading();

    static int Count() { return m_iCount; }
    static LoadingView* View();
    static bool Visible();
    // Forgets the page and services (a new run or test).
    static void Reset();

private:
    static std::shared_ptr<ResourcesViewLocator> m_oViewLocator;
    static std::shared_ptr<UIManager> m_oUiManager;
    static std::shared_ptr<ApplicationContext> m_oContext;
    static engine::Ref<LoadingView> m_oLoadingView;
    static int m_iCount;
};

}  // namespace game

#pragma once

// What the level needs from the application shell and the dialog pages, which sit above the
// gameplay library: loading and showing pages, usage events, task submission, the banner
// height and the interface camera. The shell binding fills these in; tests replace them.

#include <functional>
#include <string>

#include "data/ItemType.h"

namespace engine {
class Camera;
class Component;
class Transform;
}  // namespace engine

namespace game {

// What a prop's buy button hands to the purchase dialog.
struct BuyItemRequest {
    PropData m_oPropData;
    std::function<void(int)> m_oFreeCountCallback;
    int m_iFreeCount = 0;
    std::string m_sItemName;
    std::string m_sDescribe;
};

struct GameplayHooks {
    // A page made from a template under `parent` (null: the current page's parent), inactive.
    std::function<engine::Component*(const std::string& path, engine::Transform* parent)> loadPage;
    std::function<void(engine::Component* page)> showPage;
    std::function<void(engine::Component* page)> destroyPage;
    std::function<void(const std::string& e, const std::string& ev)> report;
    std::function<void(const std::string& task)> submitTask;
    std::function<void(const BuyItemRequest&)> openBuyItem;
    std::function<float()> bannerHeight;
    std::function<engine::Camera*()> uiCamera;
    // Asks the native host to show (true) or hide its bottom banner.
    std::function<void(bool show)> showBanner;

    static GameplayHooks& Get();
    // The defaults: pages from templates by resource path, nothing reported.
    static void ResetToDefaults();
};

}  // namespace game

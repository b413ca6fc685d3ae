/*
 * Forwards the gameplay layer's hooks to the shell: pages go to the application context and the
 * views, reports to the application manager, banner calls to the native layer and sounds to the
 * audio manager. The lambdas capture nothing and look their target up on each call, so they can be
 * installed before the application manager exists, as the launch sequence does.
 */
#include "app/shell/ShellBindings.h"

#include <string>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/UIView.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "gameplay/GameSounds.h"
#include "gameplay/GameplayHooks.h"
#include "native/AppNative.h"
#include "net/NetHelper.h"
#include "ui/pages/store/BuyItemTipPageUI.h"

namespace game::app {

void InstallGameplayHooks() {
    game::GameplayHooks& h = game::GameplayHooks::Get();
    h.loadPage = [](const std::string& path, engine::Transform* parent) -> engine::Component* {
        return game::ApplicationContext::Instance().GetUIView(path, parent);
    };
    h.showPage = [](engine::Component* page) {
        // The cast gives null both for a null page and for a component that is not a UIView. Show
        // also builds the mask of a dialog or popup; other components are just activated, and null
        // is ignored.
        if (auto* view = dynamic_cast<game::UIView*>(page))
            view->Show();
        else if (page)
            page->gameObject()->SetActive(true);
    };
    h.destroyPage = [](engine::Component* page) {
        // UIView::Destroy hides the page first and then destroys it immediately.
        if (auto* view = dynamic_cast<game::UIView*>(page))
            view->Destroy();
        else if (page)
            engine::Destroy(page->gameObject());
    };
    h.report = [](const std::string& e, const std::string& ev) {
        if (game::AppManager* manager = game::AppManager::Instance())
            manager->Report(e, ev);
    };
    h.submitTask = [](const std::string& task) {
        net::NetHelper::submitTask(task, game::AppManager::Instance());
    };
    h.openBuyItem = [](const game::BuyItemRequest& request) {
        game::BuyItemData data;
        data.m_oPropData = request.m_oPropData;
        data.m_aCallBack = request.m_oFreeCountCallback;
        data.m_iFreeCount = request.m_iFreeCount;
        data.m_sItemName = request.m_sItemName;
        data.m_sDescrible = request.m_sDescribe;
        // Without the dialog the level would stay paused: let it run again.
        if (!game::BuyItemTipPageUI::Open(std::move(data)))
            game::Messenger::Default().Publish<bool>(game::EventChannel::SetTimerStat, false);
    };
    // Read on each call, so a later change of the height is seen.
    h.bannerHeight = [] { return game::AppManager::m_fBannerHeight; };
    h.uiCamera = []() -> engine::Camera* {
        game::AppManager* manager = game::AppManager::Instance();
        // The search by name runs only when there is no manager or the manager has no UI camera.
        if (engine::Camera* camera = manager ? manager->GetUICamera() : nullptr)
            return camera;
        engine::GameObject* go = engine::GameObject::Find("UICamera");
        return go ? go->GetComponent<engine::Camera>() : nullptr;
    };
    h.showBanner = [](bool show) { native::AppNative::getInstance().showBanner(show); };
    game::GameSounds::SetPlayer([](std::string_view path) {
        game::AudioManager::ActionMusicControl(1, std::string(path));
    });
}

}  // namespace game::app

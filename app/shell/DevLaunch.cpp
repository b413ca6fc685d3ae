/*
 * Sets up a start at a chosen level in two stages. A new data record is installed at once, then a
 * per-frame hook waits until the context, its manager and a current view exist. On that frame the
 * game page is opened beside that view and made current.
 */
#include "app/shell/DevLaunch.h"

#include <memory>

#include "app/shell/ApplicationContext.h"
#include "app/shell/UIManager.h"
#include "app/shell/UIView.h"
#include "data/LocalGameData.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "ui/pages/home/HomePageUI.h"

namespace game::app {

void StartLevelAtLaunch(engine::Runtime& runtime, int level) {
    auto record = game::LocalGameData::Create();
    record->m_iGameLevel = level;
    record->m_bPrivacyPolicyIsAgree = true;
    game::LocalGameData::SetInstance(record);
    // The hook keeps running every frame, so this shared flag makes it act once. It is cleared
    // before the page is requested, so a missing page is logged once and not retried.
    auto pending = std::make_shared<bool>(true);
    runtime.AddHook(engine::FramePhase::AfterLateUpdate, [pending, level] {
        if (!*pending || !game::ApplicationContext::HasInstance())
            return;
        auto manager = game::ApplicationContext::Instance().Manager();
        game::UIView* home = manager ? manager->CurrentView() : nullptr;
        if (!home)
            return;
        *pending = false;
        engine::Transform* parent = home->transform()->parent();
        game::UIView* page =
            game::ApplicationContext::Instance().GetUIView(game::HomePageUI::kGamePage, parent);
        if (!page) {
            engine::log::Error("--level {}: no game page", level);
            return;
        }
        page->Show();
        manager->SetCurrentView(page);
        engine::log::Info("--level {}: started", level);
    });
}

}  // namespace game::app

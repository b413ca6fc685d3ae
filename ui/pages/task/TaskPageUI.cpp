/*
 * Shows the daily tasks page and starts a level when one of its entries asks for it. The request
 * arrives as a StartGame message, not as a direct call, so the entries need no pointer to the
 * page. OnStartGame then checks the level and the energy before it opens anything.
 */
#include "ui/pages/task/TaskPageUI.h"

#include "app/bus/EventChannel.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/UIManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "ui/pages/task/TaskItem.h"
#include "ui/pages/task/TaskManager.h"

namespace game {

void TaskPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oTitleText", m_oTitleText);
}

void TaskPageUI::Awake() {
    UIView::Awake();
    if (engine::Text* t = m_oTitleText.Get())
        t->SetText(ScriptableLoad::GetLangueData(TextKey::Daily_Quests));
    engine::Ref<TaskPageUI> self(this);
    if (engine::Button* b = exitButton.Get())
        b->onClick.AddListener([self] {
            AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
            if (TaskPageUI* page = self.Get())
                page->Destroy();
        });
    // The messenger would keep this handler after the page is gone, so the subscription is stored
    // and disposed in OnDestroy.
    m_oUpdateDataSubscription =
        Messenger::Default().Subscribe<int>(EventChannel::StartGame, [self](const int&) {
            if (TaskPageUI* page = self.Get())
                page->OnStartGame();
        });
}

void TaskPageUI::OnDestroy() {
    if (m_oUpdateDataSubscription)
        m_oUpdateDataSubscription->Dispose();
    m_oUpdateDataSubscription.reset();
    UIView::OnDestroy();
}

void TaskPageUI::OnStartGame() {
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iGameLevel > kLastLevel) {
        native::AppNative::getInstance().nativeToast(
            ScriptableLoad::GetLangueData(TextKey::All_Level_Clear));
        // With all levels done the page stays open; the paths below close it.
        return;
    }
    // Changing the current view may already remove this page, so it is looked up again before
    // Destroy.
    engine::Ref<TaskPageUI> self(this);
    ApplicationContext& context = ApplicationContext::Instance();
    if (record.m_iEnergyValue < kLevelEnergy) {
        if (UIView* dialog = context.GetUIView(kNoEnergyPage, Parent()))
            dialog->Show();
    } else if (UIView* game = context.GetUIView(kGamePage, Parent())) {
        // With a manager the new page is handed over as the current view; only without one is it
        // shown directly.
        if (auto manager = context.Manager())
            manager->SetCurrentView(game);
        else
            game->Show();
    }
    if (TaskPageUI* page = self.Get())
        page->Destroy();
}

// The list and its entries are registered along with the page, since its template uses all three.
void RegisterTaskPageComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<TaskPageUI>();
    r.Add<TaskManager>();
    r.Add<TaskItem>();
}

}  // namespace game

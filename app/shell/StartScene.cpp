/*
 * Takes the program from launch to a running start scene. LaunchStartScene sets the order:
 * component types, configuration tables, executors, hooks, the player's record, the font, and last
 * the scene, whose template is copied and split into root objects. The hooks come before the scene
 * so that its objects find them filled in. A language change later runs through the handler
 * installed here, which sets the font and then publishes to the pages.
 */
#include "app/shell/StartScene.h"

#include "engine/camerarig/CameraRig.h"
#include "engine/input/touch/TouchComponents.h"
#include "framework/scroll/ScrollList.h"

#include <vector>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "app/shell/AdPageUI.h"
#include "app/shell/App.h"
#include "app/shell/AppManager.h"
#include "app/shell/AudioManager.h"
#include "app/shell/LoadingHelper.h"
#include "app/shell/ShellBindings.h"
#include "app/shell/ToastUI.h"
#include "app/shell/UIView.h"
#include "app/widgets/UIAutoFix.h"
#include "config/ConfigStartup.h"
#include "config/Localization.h"
#include "config/ScriptableTables.h"
#include "config/ui/ConfigComponents.h"
#include "data/GameDataHooks.h"
#include "data/LocalGameData.h"
#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "framework/async/Executors.h"
#include "framework/tween/TweenComponents.h"
#include "gameplay/GameplayComponents.h"
#include "native/NativeUiHooks.h"
#include "ui/pages/chest/TreasureBoxPageUI.h"
#include "ui/pages/home/HomePageUI.h"
#include "ui/pages/levelaward/LevelAwardPageUI.h"
#include "ui/pages/levelend/LevelEndPage.h"
#include "ui/pages/player/PlayerPages.h"
#include "ui/pages/policy/FeedbackPageUI.h"
#include "ui/pages/roll/RollPageUI.h"
#include "ui/pages/store/StorePages.h"
#include "ui/pages/task/TaskPageUI.h"

namespace game::app {

void RegisterShellComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<game::AppManager>();
    r.Add<game::App>();
    r.Add<game::AppHw>();
    r.Add<game::AudioManager>();
    r.Add<game::ToastUI>();
    r.Add<game::LoadingView>();
    r.Add<game::AdPageUI>();
}

// Runs first in the launch sequence, ahead of the loading of the start scene's template, whose
// objects are built from these component types.
void RegisterAllComponents() {
    engine::RegisterRenderComponents();
    engine::RegisterAudioComponents();
    engine::RegisterUIComponents();
    engine::RegisterPhysicsComponents();
    engine::touch::RegisterTouchComponents();
    engine::RegisterCameraRigComponents();
    game::RegisterWidgetComponents();
    framework::RegisterScrollComponents();
    tween::RegisterTweenComponents();
    RegisterConfigComponents();
    RegisterShellComponents();
    game::RegisterGameplayComponents();
    game::RegisterLevelEndPageComponents();
    game::RegisterStorePageComponents();
    game::RegisterRollPageComponents();
    game::RegisterChestPageComponents();
    game::RegisterHomePageComponents();
    game::RegisterPlayerPageComponents();
    game::RegisterTaskPageComponents();
    game::RegisterLevelAwardComponents();
    game::RegisterPolicyPageComponents();
}

void ApplyInterfaceFont() {
    static const char* const kCodes[] = {"EN_US", "ZH_CN", "JA_JP", "ZH_TW"};
    int lang = CurrentLanguage();
    // Values 0 to 2 pick their own entry and everything else falls to the last one: 1 gives
    // "ZH_CN", while 3, 7 and -1 all give "ZH_TW".
    engine::Text::SetDefaultLanguage(kCodes[lang >= 0 && lang <= 2 ? lang : 3]);
}

void InstallShellHooks() {
    // The flag keeps a repeated call from registering the language handler and the record
    // subscription again. The assignments below it run on each call and simply overwrite.
    static bool installed = false;
    if (!installed) {
        installed = true;
        // Texts take the font face of the language (Japanese and Chinese glyphs differ), then
        // the pages refresh their captions.
        AddLanguageChangedHandler([] {
            // The font goes first, so that pages refreshing their captions on the message already
            // find the new face.
            ApplyInterfaceFont();
            // The payload is an int to match UIView::SubscribeLanguage, which subscribes for int
            // on this channel and ignores the value.
            game::Messenger::Default().Publish(game::EventChannel::UpdateLanguage, 0);
        });
        game::GameDataHooks::Subscribe(
            [](game::LocalGameData& record) { game::Messenger::Default().Publish(record); });
    }
    auto& hooks = native::NativeUiHooks::Instance();
    hooks.m_fnShowLoading = [] { game::LoadingHelper::Show(); };
    hooks.m_fnHideLoadingForce = [] { game::LoadingHelper::HideForce(); };
    // The requested place is not used: native toasts appear in the middle of the screen, for the
    // default duration.
    hooks.m_fnToast = [](const std::string& text, const engine::Color& background,
                         native::ToastPlace) {
        game::Toast::Show(text, background, game::ToastPosition::MiddleCenter);
    };
    InstallGameplayHooks();
}

engine::GameObject* InstantiateStartScene(const std::string& path) {
    auto scene = engine::Resources::Load<engine::Prefab>(path);
    if (!scene) {
        engine::log::Error("no start scene at {}", path);
        return nullptr;
    }
    // The template's top node only groups the scene's objects: each child becomes a root of the
    // scene. They are made as one copy so that references between them hold.
    engine::GameObject* group = engine::Instantiate(scene->Root(), nullptr);
    // The children are collected before the first one is moved, because moving them changes the
    // list being indexed. With A, B and C, taking A out at index 0 would shift B to 0, and index 1
    // would then give C.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < group->transform()->childCount(); ++i)
        children.push_back(group->transform()->GetChild(i));
    for (engine::Transform* child : children) child->SetParent(nullptr, false);
    // The children have left the group by now, so only the empty node is destroyed.
    engine::DestroyImmediate(group);
    // The manager is found through its singleton and not among the moved children; the result is
    // null when there is none.
    game::AppManager* manager = game::AppManager::Instance();
    return manager ? manager->gameObject() : nullptr;
}

engine::GameObject* LaunchStartScene(engine::Runtime& runtime) {
    RegisterAllComponents();
    // Only a TableLoadError is logged here. It is rethrown, so the launch stops before any hook is
    // installed or scene loaded.
    try {
        StartConfiguration();
    } catch (const TableLoadError& e) {
        engine::log::Error("The configuration tables could not be loaded: {}", e.what());
        throw;
    }
    async::Executors::Initialize();
    InstallShellHooks();
    game::LocalGameData::Instance();  // the record decides the language
    // Called directly because the handler installed above reacts only to a change of language, and
    // the scene's texts need the default before they are made.
    ApplyInterfaceFont();
    engine::GameObject* appManager = nullptr;
    // The callback writes to a local variable through a reference, so the result depends on
    // LoadScene running it before it returns. It stays null when the scene or its manager is
    // absent.
    runtime.LoadScene("Start", [&](engine::Scene&) { appManager = InstantiateStartScene(); });
    return appManager;
}

}  // namespace game::app

/*
 * Gives shell tests a resettable environment around a simulated world. Construction selects the
 * desktop platform, clears the host call hook, installs input and the interface on the world's
 * runtime, and replaces process-wide singletons before binding the shell's hooks. Tests then
 * either build pages under Canvas(), or launch the real start scene, which brings its own canvas,
 * and drive both through Tap() and the world's frame stepping.
 */
#pragma once

#include <gtest/gtest.h>

#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/LoadingHelper.h"
#include "app/shell/StartScene.h"
#include "app/shell/ToastUI.h"
#include "app/shell/UIManager.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/host/HostInterop.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "framework/async/Executors.h"
#include "native/ConstValue.h"
#include "native/NativeUiHooks.h"
#include "net/EntryNetwork.h"

namespace shell_test {

// A headless world with the interface running, every component type known, a fresh context
// and no native host.
class ShellFixture : public ::testing::Test {
protected:
    // The member world is built before this body runs, so its runtime is ready for the installs.
    // Statics outlive a single test in the same process, hence the explicit resets.
    ShellFixture() {
        engine::host::SetPlatform(engine::host::Platform::Desktop);
        engine::host::SetCallHook({});
        game::native::ConstValue::mCurPlatform = game::native::ConstValue::GN_PLATFORM;
        engine::Input::Install(world.runtime());
        engine::UISystem::Install(world.runtime());
        engine::Screen::SetSize(720, 1280);
        game::app::RegisterAllComponents();
        async::Executors::Initialize();
        game::ApplicationContext::SetInstance(nullptr);
        game::LoadingHelper::Reset();
        game::Toast::Instance.Reset();
        game::LocalGameData::SetInstance(nullptr);
        game::AppManager::m_fBannerHeight = 100.0f;
        game::native::NativeUiHooks::Instance().Reset();
        // Comes after NativeUiHooks is reset, so that reset cannot drop bindings made here.
        game::app::InstallShellHooks();
        // Whatever a test starts, requests stay on this machine (a closed loopback port).
        game::net::EntryNetwork::UseDevServer("http://127.0.0.1:9");
    }
    // Runs before the member world is destroyed, so the context, records and interface are let go
    // while the runtime still exists.
    ~ShellFixture() override {
        game::ApplicationContext::SetInstance(nullptr);
        game::LoadingHelper::Reset();
        game::LocalGameData::SetInstance(nullptr);
        game::native::NativeUiHooks::Instance().Reset();
        engine::UISystem::Uninstall();
    }

    // A canvas for pages, registered as the context's canvas transform, with a page manager.
    engine::Transform* Canvas() {
        // Built on first use and cached; a manager already in the context is kept.
        if (!m_pCanvas) {
            engine::GameObject* go = engine::GameObject::CreateUI("MainCanvas");
            go->AddComponent<engine::Canvas>();
            go->AddComponent<engine::CanvasScaler>();
            m_pCanvas = go->transform();
            auto& ctx = game::ApplicationContext::Instance();
            ctx.SetCanvasTf(m_pCanvas);
            if (!ctx.Manager())
                ctx.GetContainer().Register<game::UIManager>(std::make_shared<game::UIManager>());
        }
        return m_pCanvas;
    }
    game::UIManager& Manager() {
        Canvas();
        return *game::ApplicationContext::Instance().Manager();
    }
    // Needs a live object. The frames run here let the press take effect before returning, which
    // may destroy the tapped page.
    void Tap(engine::GameObject* go) {
        engine::Input::PushTap(engine::UISystem::ScreenCenter(go));
        world.RunFrames(3);
    }

    engine::testing::World world;
    engine::Transform* m_pCanvas = nullptr;
};

}  // namespace shell_test

#pragma once

// Meta-game pages on their real templates and tables, headless: a canvas with a page manager
// and a plain current page (so dialogs made with no parent land on the canvas), a fresh player
// record, recorded usage events, and optionally the simulated native host. Without a host a
// rewarded video answers "completed" after one second of real time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/LoadingHelper.h"
#include "app/shell/StartScene.h"
#include "app/shell/ToastUI.h"
#include "app/shell/UIManager.h"
#include "app/shell/UIView.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/host/HostInterop.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/testing/World.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "framework/async/Executors.h"
#include "native/ConstValue.h"
#include "native/NativeUiHooks.h"
#include "native/SimulatedHost.h"
#include "net/EntryNetwork.h"
#include "tests/app/shell/ShellFixture.h"
#include "ui/pages/store/AwardTipPageUI.h"
#include "ui/pages/store/PageKit.h"

namespace pages_test {

class MetaPageFixture : public shell_test::ShellFixture {
protected:
    MetaPageFixture() {
        auto& hooks = game::native::NativeUiHooks::Instance();
        hooks.m_fnToast = [this, shown = hooks.m_fnToast](const std::string& text,
                                                          const engine::Color& background,
                                                          game::native::ToastPlace place) {
            m_lToasts.push_back(text);
            if (shown)
                shown(text, background, place);
        };
        game::pagekit::SetDrawSource({});
        game::pagekit::SetReportSink([this](const std::string& e, const std::string& ev) {
            m_lReports.emplace_back(e, ev);
        });
        Record().m_bPrivacyPolicyIsAgree = true;
        game::SetCurrentLanguage(static_cast<int>(game::Localization::EN_US));
        engine::GameObject* base = engine::GameObject::CreateUI("BasePage");
        base->transform()->SetParent(Canvas(), false);
        base->rectTransform()->Stretch();
        auto* view = base->AddComponent<game::LoadingView>();
        m_oBase = engine::Ref<game::UIView>(view);
        Manager().SetCurrentView(view);
    }
    ~MetaPageFixture() override {
        m_pHost.reset();
        game::pagekit::SetDrawSource({});
        game::pagekit::SetReportSink({});
    }

    static game::LocalGameData& Record() { return game::LocalGameData::Instance(); }

    // The simulated host in `mode` ("complete", "skip", "silent", with ",delay=S").
    game::native::SimulatedHost& Host(const std::string& mode) {
        m_pHost = std::make_unique<game::native::SimulatedHost>(
            game::native::SimHostConfig::FromMode(mode));
        return *m_pHost;
    }

    template <class T>
    T* Open(const char* path) {
        auto* page =
            dynamic_cast<T*>(game::ApplicationContext::Instance().GetUIView(path, m_pCanvas));
        if (page)
            page->Show(false);
        world.RunFrames(2);
        return page;
    }

    // Every draw of the prize tables gives `n`.
    static void FixDraw(int n) {
        game::pagekit::SetDrawSource([n] { return n; });
    }

    // Taps the node where a player would: through the pointer events, mask included.
    using ShellFixture::Tap;
    template <class T>
    void Tap(const engine::Ref<T>& ref) {
        ASSERT_TRUE(ref.Get());
        Tap(ref.Get()->gameObject());
    }

    // The text of the last toast, wherever it was drawn.
    std::string LastToast() const {
        if (m_pHost) {
            const auto* call = m_pHost->LastCall("nativeToast");
            return call ? call->callParams : std::string();
        }
        return m_lToasts.empty() ? std::string() : m_lToasts.back();
    }
    static std::string TextOf(const char* key) { return game::ScriptableLoad::GetLangueData(key); }

    // The reward dialogs open now.
    std::vector<game::AwardTipPageUI*> Awards() const {
        return m_pCanvas->gameObject()->GetComponentsInChildren<game::AwardTipPageUI>();
    }
    static std::string TextOf(const engine::Ref<engine::Text>& text) {
        return text.Get() ? text.Get()->text() : std::string("<missing>");
    }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& ref) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            return Shown(ref.Get());
        else
            return ref.Get() && Shown(ref.Get()->gameObject());
    }

    engine::Ref<game::UIView> m_oBase;
    std::unique_ptr<game::native::SimulatedHost> m_pHost;
    std::vector<std::string> m_lToasts;  // shown by the game itself (no native host)
    using Reports = std::vector<std::pair<std::string, std::string>>;
    Reports m_lReports;  // usage events
};

}  // namespace pages_test

#pragma once

// Page tests on the real templates and tables: the shell's headless world with a canvas and a
// page manager, the configuration loaded and a fresh player record.

#include <string>
#include "app/shell/ToastUI.h"
#include "config/ConfigStartup.h"
#include "config/ScriptableLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "tests/app/shell/ShellFixture.h"
namespace page_test {
class PageFixture : public shell_test::ShellFixture {
protected:
    PageFixture() {
        config::StartConfiguration();
        engine::Settings::DeleteKey("DeveloperMode");
    }
    game::LocalGameData& Record() { return game::LocalGameData::Instance(); }
    static std::string Key(std::string_view key) { return ScriptableLoad::GetLangueData(key); }
    // The page made from `path` under the canvas; shown as the current page when `current`.
    template <class T>
    T* Open(const char* path, bool current = false) {
        game::UIView* view = game::ApplicationContext::Instance().GetUIView(path, Canvas());
        auto* page = dynamic_cast<T*>(view);
        if (!page)
            return nullptr;
        if (current) {
            Manager().SetMainView(page);
            Manager().SetCurrentView(page);
        } else {
            page->Show(false);
        }
// Meta-game pages on their real templates and tables, headless: a canvas with a page manager
// and a plain current page (so dialogs made with no parent land on the canvas), a fresh player
// record, recorded usage events, and optionally the simulated native host. Without a host a
// rewarded video answers "completed" after one second of real time.
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>
#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/LoadingHelper.h"
#include "app/shell/StartScene.h"
#include "app/shell/UIManager.h"
#include "app/shell/UIView.h"
#include "config/Localization.h"
#include "engine/core/RectTransform.h"
#include "engine/host/HostInterop.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/testing/World.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "framework/async/Executors.h"
#include "native/ConstValue.h"
#include "native/NativeUiHooks.h"
#include "net/EntryNetwork.h"
#include "tools/simhost/SimulatedHost.h"
#include "ui/pages/store/AwardTipPageUI.h"
#include "ui/pages/store/PageKit.h"
namespace pages_test {
class PageFixture : public ::testing::Test {
        engine::host::SetPlatform(engine::host::Platform::Desktop);
        engine::host::SetCallHook({});
        tc::ConstValue::mCurPlatform = tc::ConstValue::GN_PLATFORM;
        engine::Input::Install(world.runtime());
        engine::UISystem::Install(world.runtime());
        engine::Screen::SetSize(720, 1280);
        tc::app::RegisterAllComponents();
        async::Executors::Initialize();
        game::ApplicationContext::SetInstance(nullptr);
        game::LoadingHelper::Reset();
        game::Toast::Instance.Reset();
        game::LocalGameData::SetInstance(nullptr);
        tc::NativeUiHooks::Instance().Reset();
        tc::app::InstallShellHooks();
        auto& hooks = tc::NativeUiHooks::Instance();
        hooks.m_fnToast = [this, shown = hooks.m_fnToast](const std::string& text,
                                                          const engine::Color& background,
                                                          tc::ToastPlace place) {
            m_lToasts.push_back(text);
            if (shown)
                shown(text, background, place);
        };
        tc::EntryNetwork::UseDevServer("http://127.0.0.1:9");
        game::pagekit::SetDrawSource({});
        Record().m_bPrivacyPolicyIsAgree = true;
        config::SetCurrentLanguage(static_cast<int>(Localization::EN_US));
        MakeCanvas();
    ~PageFixture() override {
        m_pHost.reset();
        engine::UISystem::Uninstall();
    static game::LocalGameData& Record() { return game::LocalGameData::Instance(); }
    // The simulated host in `mode` ("complete", "skip", "silent", with ",delay=S").
    tools::simhost::SimulatedHost& Host(const std::string& mode) {
        m_pHost = std::make_unique<tools::simhost::SimulatedHost>(
            tools::simhost::SimHostConfig::FromMode(mode));
        return *m_pHost;
    T* Open(const char* path) {
        auto* page =
            dynamic_cast<T*>(game::ApplicationContext::Instance().GetUIView(path, m_pCanvas));
        if (page)
        world.RunFrames(2);
        return page;
    // A live, shown page object by name, or null.
    static engine::GameObject* Shown(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go && go->activeInHierarchy() ? go : nullptr;
    void Press(const engine::Ref<T>& control) {
        ASSERT_TRUE(control.Get());
        Tap(control.Get()->gameObject());
    static std::string ToastText() {
        game::ToastUI* toast = game::Toast::Instance.Get();
        return toast && toast->message.Get() ? toast->message.Get()->text() : std::string();
};
}  // namespace page_test
    // Every draw of the prize tables gives `n`.
    static void FixDraw(int n) {
        game::pagekit::SetDrawSource([n] { return n; });
    // Taps the node where a player would: through the pointer events, mask included.
    void Tap(const engine::GameObject* go) {
        engine::Input::PushTap(engine::UISystem::ScreenCenter(go));
        world.RunFrames(3);
    void Tap(const engine::Ref<T>& ref) {
        ASSERT_TRUE(ref.Get());
        Tap(ref.Get()->gameObject());
    // The text of the last toast, wherever it was drawn.
    std::string LastToast() const {
        if (m_pHost) {
            const auto* call = m_pHost->LastCall("nativeToast");
            return call ? call->callParams : std::string();
        return m_lToasts.empty() ? std::string() : m_lToasts.back();
    static std::string TextOf(const char* key) { return ScriptableLoad::GetLangueData(key); }
    // The reward dialogs open now.
    std::vector<game::AwardTipPageUI*> Awards() const {
        return m_pCanvas->gameObject()->GetComponentsInChildren<game::AwardTipPageUI>();
    static std::string TextOf(const engine::Ref<engine::Text>& text) {
        return text.Get() ? text.Get()->text() : std::string("<missing>");
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(const engine::Ref<T>& ref) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            return Shown(ref.Get());
        else
            return ref.Get() && Shown(ref.Get()->gameObject());
    engine::testing::World world;
    engine::Transform* m_pCanvas = nullptr;
    engine::Ref<game::UIView> m_oBase;
    std::unique_ptr<tools::simhost::SimulatedHost> m_pHost;
    std::vector<std::string> m_lToasts;  // shown by the game itself (no native host)
private:
    void MakeCanvas() {
        engine::GameObject* go = engine::GameObject::CreateUI("MainCanvas");
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasScaler>();
        m_pCanvas = go->transform();
        auto& ctx = game::ApplicationContext::Instance();
        ctx.SetCanvasTf(m_pCanvas);
        if (!ctx.Manager())
            ctx.GetContainer().Register<game::UIManager>(std::make_shared<game::UIManager>());
        engine::GameObject* base = engine::GameObject::CreateUI("BasePage");
        base->transform()->SetParent(m_pCanvas, false);
        base->rectTransform()->Stretch();
        auto* view = base->AddComponent<game::LoadingView>();
        m_oBase = engine::Ref<game::UIView>(view);
        ctx.Manager()->SetCurrentView(view);
}  // namespace pages_test
// Page tests on the real templates and tables: the shell fixture's headless world with a
// canvas and page manager, a player record in the world's data folder, and helpers to open a
// page, find its nodes and read its captions.
#include "engine/core/Transform.h"
        record = game::LocalGameData::Create();
        game::LocalGameData::SetInstance(record);
    // The page of `path` under the canvas, shown, after a frame.
    T* Open(const std::string& path) {
        EXPECT_TRUE(page) << path;
        if (view)
            view->Show();
    static engine::GameObject* Node(engine::GameObject* root, const std::string& name) {
        engine::Transform* t = root ? root->transform()->FindDeep(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    static engine::GameObject* Node(const std::string& name) {
        return engine::GameObject::Find(name);
    static std::string Text(std::string_view key) { return ScriptableLoad::GetLangueData(key); }
    static std::string LastToast() {
        game::ToastUI* t = game::Toast::Instance.Get();
        return t && t->message.Get() ? t->message->text() : std::string();
    std::shared_ptr<game::LocalGameData> record;

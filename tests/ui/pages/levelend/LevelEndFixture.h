#pragma once

// The level-end pages on the real templates and tables: a canvas with a page manager, a home
// page below a stand-in game page (or the real one), the reports they send, and a simulated
// native host whose videos complete, are skipped or never answer.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/UIView.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/SimulatedHost.h"
#include "tests/app/shell/ShellFixture.h"
#include "ui/pages/levelend/LevelEndReports.h"

namespace levelend_test {

class LevelEndFixture : public shell_test::ShellFixture {
protected:
    LevelEndFixture() {
        game::LevelEndReports::SetSink(
            {[this](const std::string& e, const std::string& ev) { reports.emplace_back(e, ev); },
             [this](const std::string& task) { tasks.push_back(task); }});
        Canvas();
        homePage = MakePage("HomePage");
        Manager().SetMainView(homePage);
        Manager().SetCurrentView(homePage);
        gamePage = MakePage("GamePage");
        Manager().SetCurrentView(gamePage);
    }
    ~LevelEndFixture() override {
        m_pHost.reset();
        game::LevelEndReports::SetSink({});
    }

    game::native::SimulatedHost& Host(const std::string& mode) {
        m_pHost.reset();
        m_pHost = std::make_unique<game::native::SimulatedHost>(
            game::native::SimHostConfig::FromMode(mode));
        return *m_pHost;
    }

    // A bare full-screen page under the canvas.
    game::UIView* MakePage(const char* name) {
        engine::GameObject* go = engine::GameObject::CreateUI(name, Canvas());
        return go->AddComponent<game::LoadingView>();
    }

    template <class T>
    T* Open(const std::string& path, bool show = true) {
        game::UIView* view = game::ApplicationContext::Instance().GetUIView(path, Canvas());
        T* page = dynamic_cast<T*>(view);
        if (page && show) {
            page->Show();
            world.RunFrames(1);
        }
        return page;
    }

    // The live pages made from a template (dialogs keep the template's name).
    static int CountOf(const char* name) {
        int n = 0;
        if (engine::Transform* canvas = game::ApplicationContext::Instance().CanvasTf())
            for (int i = 0; i < canvas->childCount(); ++i) {
                engine::GameObject* go = canvas->GetChild(i)->gameObject();
                n += go->GetName() == name && !go->IsDestroying();
            }
        return n;
    }
    template <class T>
    static T* Find(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    void Press(const engine::Ref<engine::Button>& button) {
        ASSERT_TRUE(button.Get());
        Tap(button->gameObject());
    }
    static std::string LastToast() {
        game::ToastUI* toast = game::Toast::Widget();
        return toast && toast->message ? toast->message->text() : std::string();
    }
    bool Reported(const std::string& e, const std::string& ev) const {
        for (auto& r : reports)
            if (r.first == e && r.second == ev)
                return true;
        return false;
    }

    game::UIView* homePage = nullptr;
    game::UIView* gamePage = nullptr;
    std::vector<std::pair<std::string, std::string>> reports;
    std::vector<std::string> tasks;
    std::unique_ptr<game::native::SimulatedHost> m_pHost;
};

}  // namespace levelend_test

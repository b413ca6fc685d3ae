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
        game::StartConfiguration();
        engine::Settings::DeleteKey("DeveloperMode");
    }

    game::LocalGameData& Record() { return game::LocalGameData::Instance(); }
    static std::string Key(std::string_view key) {
        return game::ScriptableLoad::GetLangueData(key);
    }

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
        world.RunFrames(2);
        return page;
    }

    // A live, shown page object by name, or null.
    static engine::GameObject* Shown(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go && go->activeInHierarchy() ? go : nullptr;
    }

    template <class T>
    void Press(const engine::Ref<T>& control) {
        ASSERT_TRUE(control.Get());
        Tap(control.Get()->gameObject());
    }

    static std::string ToastText() {
        game::ToastUI* toast = game::Toast::Instance.Get();
        return toast && toast->message.Get() ? toast->message.Get()->text() : std::string();
    }
};

}  // namespace page_test

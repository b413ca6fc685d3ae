#pragma once

// Page tests on the real templates and tables: the shell fixture's headless world with a
// canvas and page manager, a player record in the world's data folder, and helpers to open a
// page, find its nodes and read its captions.

#include <string>

#include "app/shell/ApplicationContext.h"
#include "app/shell/ToastUI.h"
#include "app/shell/UIView.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/app/shell/ShellFixture.h"

namespace page_test {

class PageFixture : public shell_test::ShellFixture {
protected:
    PageFixture() {
        record = game::LocalGameData::Create();
        game::LocalGameData::SetInstance(record);
    }

    // The page of `path` under the canvas, shown, after a frame.
    template <class T>
    T* Open(const std::string& path) {
        game::UIView* view = game::ApplicationContext::Instance().GetUIView(path, Canvas());
        auto* page = dynamic_cast<T*>(view);
        EXPECT_TRUE(page) << path;
        if (view)
            view->Show();
        world.RunFrames(2);
        return page;
    }
    static engine::GameObject* Node(engine::GameObject* root, const std::string& name) {
        engine::Transform* t = root ? root->transform()->FindDeep(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static engine::GameObject* Node(const std::string& name) {
        return engine::GameObject::Find(name);
    }
    static std::string Text(std::string_view key) {
        return game::ScriptableLoad::GetLangueData(key);
    }
    static std::string LastToast() {
        game::ToastUI* t = game::Toast::Instance.Get();
        return t && t->message.Get() ? t->message->text() : std::string();
    }

    std::shared_ptr<game::LocalGameData> record;
};

}  // namespace page_test

#pragma once

// Small bindings shared by the meta-game pages: a button, input or drop-down handler that
// reaches its page through a handle, so a tap or an answer that comes after the page is gone
// does nothing.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace game {

template <class Page>
void BindClick(const engine::Ref<engine::Button>& button, Page* page, void (Page::*handler)()) {
    if (auto* b = button.Get()) {
        engine::Ref<Page> self(page);
        b->onClick.AddListener([self, handler] {
            if (Page* p = self.Get())
                (p->*handler)();
        });
    }
}

template <class Page>
void BindEndEdit(const engine::Ref<engine::InputField>& input, Page* page,
                 void (Page::*handler)(const std::string&)) {
    if (auto* f = input.Get()) {
        engine::Ref<Page> self(page);
        f->onEndEdit.AddListener([self, handler](const std::string& text) {
            if (Page* p = self.Get())
                (p->*handler)(text);
        });
    }
}

}  // namespace game

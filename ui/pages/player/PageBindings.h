#pragma once

// Handlers that reach their page through a handle, so an event that comes after the page is
// gone does nothing: buttons (PageClicks.h) and the end of editing an input.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "ui/pages/PageClicks.h"

namespace game {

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

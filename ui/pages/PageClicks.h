#pragma once

// Wires a button to a page method through a handle, so a click that arrives after the page has
// gone does nothing.

#include "engine/core/Bind.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace game {

template <auto Method, class T>
void BindClick(const engine::Ref<engine::Button>& button, T* owner) {
    engine::Button* b = button.Get();
    if (!b)
        return;
    b->onClick.AddListener(engine::Bind<Method>(owner));
}

}  // namespace game

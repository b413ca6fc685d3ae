#pragma once

namespace engine::touch {

// Makes Selectable and SelectByFinger known to templates by name.
void RegisterTouchComponents();

}  // namespace engine::touch

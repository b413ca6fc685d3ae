#pragma once

namespace engine {

// Makes Selectable and SelectByFinger known to templates by name.
void RegisterTouchComponents();

}  // namespace engine

#pragma once

namespace tween {

// Makes the tween components known to templates by their type names.
void RegisterTweenComponents();

}  // namespace tween

#pragma once

namespace game {

// Adds the configuration library's components to the component registry, for templates.
void RegisterConfigComponents();

}  // namespace game

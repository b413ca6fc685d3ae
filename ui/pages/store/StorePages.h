#pragma once

namespace game {

// The store's, the buy dialog's and the reward dialog's component types, for templates.
void RegisterStorePageComponents();

}  // namespace game

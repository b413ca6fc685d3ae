#pragma once

// The shell's side of the level's hooks: pages through the application context and the page
// manager, sounds through the audio manager, usage events through the application manager,
// tasks through the attribution submitter, and the purchase dialog of a prop's "+" button.

namespace game::app {

// Safe to call again; replaces whatever the hooks held.
void InstallGameplayHooks();

}  // namespace game::app

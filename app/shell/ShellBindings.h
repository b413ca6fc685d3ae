#pragma once

// The shell's side of the level's hooks: pages through the application context and the page
// manager, sounds through the audio manager, usage events through the application manager,
// tasks through the attribution submitter, and a toast in place of the purchase dialog.

namespace tc::app {

// Safe to call again; replaces whatever the hooks held.
void InstallGameplayHooks();

}  // namespace tc::app

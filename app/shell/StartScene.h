#pragma once

// What the program calls at launch: every component type is registered, the configuration is
// started, the shell's hooks into the lower layers are filled in, and the start scene
// ("Scenes/Start") is loaded. Call it after Input::Install and UISystem::Install, once, on the
// main thread. A broken configuration table is logged and rethrown (TableLoadError).

#include <string>

namespace engine {
class Runtime;
class GameObject;
}  // namespace engine

namespace game::app {

inline constexpr const char* kStartScenePath = "Scenes/Start";

// The component types of the engine's render, audio and interface libraries, the widgets, the
// configuration, the shell, the gameplay and the stand-in dialogs.
void RegisterAllComponents();
// The shell's own types.
void RegisterShellComponents();
// The interface texts' font face for the current language (the faces differ per language).
void ApplyInterfaceFont();
// The message bus behind the record's publications and language changes, the loading overlay
// and toasts behind the native bridge, and the gameplay hooks. Safe to call again.
void InstallShellHooks();
// Loads the start scene and returns the object carrying AppManager ("MainCanvas") (null when the
// scene is missing).
engine::GameObject* LaunchStartScene(engine::Runtime& runtime);
// The start scene's objects become roots of the active scene (no configuration, no hooks).
engine::GameObject* InstantiateStartScene(const std::string& path = kStartScenePath);

}  // namespace game::app

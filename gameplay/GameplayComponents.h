#pragma once

namespace game {

// The layer of objects in the tray (drawn over the interface, never picked nor pushed).
inline constexpr int kActorUILayer = 8;

// Makes the gameplay components known to templates by name and names the "ActorUI" layer.
void RegisterGameplayComponents();

}  // namespace game

#pragma once

// Developer start-ups: reach any level without editing the settings store.

namespace engine {
class Runtime;
}

namespace game::app {

// A fresh record whose next level is `level` (consent given, so the start scene goes home),
// then the game page opens over the home page as soon as the home page is up, as a tap on
// Play would. Call before LaunchStartScene.
void StartLevelAtLaunch(engine::Runtime& runtime, int level);

}  // namespace game::app

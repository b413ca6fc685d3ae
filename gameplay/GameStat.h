#pragma once

namespace game {

// The state of the current level, shared by the scene, the game page, the props and the
// level-end dialogs.
enum GameStat : int {
    INIT_STAT = 0,
    RUNNING_STAT = 1,
    GUIDE_STAT = 2,
    PAUSE_STAT = 3,
    FAILED_STAT = 4,
    SUCCESSED_STAT = 5,
};

}  // namespace game

/*
 * Passes sound paths to one replaceable player function kept in a function-local static; a path
 * played while none is set is dropped.
 */
#include "gameplay/GameSounds.h"

namespace game::GameSounds {

namespace {
std::function<void(std::string_view)>& Player() {
    static std::function<void(std::string_view)> player;
    return player;
}
}  // namespace

void SetPlayer(std::function<void(std::string_view)> player) {
    Player() = std::move(player);
}

void PlayAction(std::string_view path) {
    if (auto& p = Player())
        p(path);
}

}  // namespace game::GameSounds

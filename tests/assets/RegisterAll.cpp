/*
 * Registers the app's component types, then the gameplay ones, in one call.
 */
#include "tests/assets/RegisterAll.h"

#include "app/shell/StartScene.h"
#include "gameplay/GameplayComponents.h"

namespace game::testing {

void RegisterAllComponents() {
    game::app::RegisterAllComponents();
    game::RegisterGameplayComponents();
}

}  // namespace game::testing

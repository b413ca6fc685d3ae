#include "tests/assets/RegisterAll.h"

#include "app/shell/StartScene.h"
#include "gameplay/GameplayComponents.h"

namespace tc_test {

void RegisterAllComponents() {
    tc::app::RegisterAllComponents();
    game::RegisterGameplayComponents();
}

}  // namespace tc_test

#pragma once

// The daily tasks page (a dialog over the home page). Its list shows the tasks as they stood
// when it opened. A task's play button starts the next level through "StartGame": past the
// last level a toast, with too little energy the no-energy dialog, else the game page; then
// the tasks page goes.

#include <memory>

#include "app/bus/Messenger.h"
#include "app/shell/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class TaskPageUI : public UIView {
    TC_COMPONENT(TaskPageUI)
public:
    static constexpr const char* kPath = "Prefabs/TaskPage";
    static constexpr const char* kGamePage = "Prefabs/GamePage";
    static constexpr const char* kNoEnergyPage = "Prefabs/NoEnergyTipPage";
    static constexpr int kLevelEnergy = 10;
    static constexpr int kLastLevel = 100;

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Text> m_oTitleText;

    void OnStartGame();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<ISubscription<int>> m_oUpdateDataSubscription;
};

void RegisterTaskPageComponents();

}  // namespace game

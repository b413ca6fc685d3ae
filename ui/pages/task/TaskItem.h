#pragma once

// One entry of the daily tasks list: what the task asks, its progress and reward, and the
// button of its state (play while open, claim once completed, the claimed mark after).

#include "data/ItemType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class TaskItem : public engine::Component {
    TC_COMPONENT(TaskItem)
public:
    engine::Ref<engine::Button> m_oReceiveButton;
    engine::Ref<engine::Button> m_oGotoButton;
    engine::Ref<engine::GameObject> m_oReceivedObj;
    engine::Ref<engine::Text> m_oReceiveButtonText;
    engine::Ref<engine::Text> m_oGotoButtonText;
    engine::Ref<engine::Text> m_oReceivedText;
    engine::Ref<engine::Text> m_iTaskContentText;
    engine::Ref<engine::Text> m_iAwardCountTipText;
    engine::Ref<engine::Text> m_iAwardCountText;
    engine::Ref<engine::Text> m_oTaskProgressText;
    engine::Ref<engine::Image> m_iAwardIcon;

    const TaskData& Data() const { return m_oTaskData; }
    // Takes the task and refreshes the entry.
    void SetData(const TaskData& data);
    void UpdateViewData();

    // Pays the reward, marks the task claimed and publishes this entry (engine::Ref<TaskItem>)
    // on the bus, so the list moves it to the end.
    void ClickReceiveButton();
    // Publishes 0 on "StartGame"; the task page starts the level.
    void ClickGotoButton();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    TaskData m_oTaskData;
};

}  // namespace game

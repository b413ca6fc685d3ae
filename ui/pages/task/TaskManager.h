#pragma once

// The list of the day's tasks inside the tasks page, on the list's content node. Claimable
// tasks come first and claimed ones last, each group in the record's order; an entry that is
// claimed while the page is open moves to the end.

#include <memory>

#include "app/bus/Messenger.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class TaskItem;

class TaskManager : public engine::Component {
    TC_COMPONENT(TaskManager)
public:
    static constexpr float kItemHeight = 214;
    static constexpr float kMinHeight = 654;

    // The entry template (a node of the page kept inactive outside the list).
    engine::Ref<engine::GameObject> m_oTaskItemPrefab;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<ISubscription<engine::Ref<TaskItem>>> m_oTaskCompleteSubscription;
};

}  // namespace game

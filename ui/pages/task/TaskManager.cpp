/*
 * Builds the task entries once, when the list wakes, and orders them by sibling position without
 * sorting the record. From then on a messenger subscription moves each entry of this list to the
 * end when it is claimed, until OnDestroy ends it.
 */
#include "ui/pages/task/TaskManager.h"

#include <algorithm>
#include <vector>

#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "ui/pages/task/TaskItem.h"

namespace game {

void TaskManager::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oTaskItemPrefab", m_oTaskItemPrefab);
}

void TaskManager::Awake() {
    engine::GameObject* tpl = m_oTaskItemPrefab.Get();
    engine::Transform* list = transform();
    const std::vector<TaskData>& tasks = LocalGameData::Instance().m_oTaskDatas;
    std::vector<engine::Transform*> claimed;
    int claimable = 0;
    int made = 0;
    for (const TaskData& task : tasks) {
        if (!tpl)
            break;
        engine::GameObject* go = engine::Instantiate(tpl, list, false);
        go->SetName(tpl->GetName());
        go->SetActive(true);
        ++made;
        if (TaskItem* item = go->GetComponent<TaskItem>())
            item->SetData(task);
        // For open A, claimable B, claimed C and claimable D the result is B, D, A, C: claimable
        // entries take the next front index, and claimed ones wait until the loop is done.
        if (task.m_bCompleted && !task.m_bReceived)
            go->transform()->SetSiblingIndex(claimable++);
        else if (task.m_bCompleted)
            claimed.push_back(go->transform());
    }
    for (engine::Transform* t : claimed) t->SetAsLastSibling();
    // Three entries need 642 and get the minimum of 654; four get 856.
    if (engine::RectTransform* rt = gameObject()->rectTransform())
        rt->SetSizeDelta({0, std::max(static_cast<float>(made) * kItemHeight, kMinHeight)});

    m_oTaskCompleteSubscription = Messenger::Default().Subscribe<engine::Ref<TaskItem>>(
        [list = engine::Ref<engine::Transform>(list)](const engine::Ref<TaskItem>& entry) {
            engine::Transform* content = list.Get();
            TaskItem* item = entry.Get();
            // The message reaches every subscriber, so entries belonging to another list are
            // ignored.
            if (content && item && item->transform()->parent() == content)
                item->transform()->SetAsLastSibling();
        });
}

void TaskManager::OnDestroy() {
    if (m_oTaskCompleteSubscription)
        m_oTaskCompleteSubscription->Dispose();
    m_oTaskCompleteSubscription.reset();
}

}  // namespace game

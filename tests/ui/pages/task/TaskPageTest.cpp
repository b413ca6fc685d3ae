// The daily tasks page on its real template: the order of the entries, claiming, the list's
// height and the play button's three outcomes.

#include <vector>

#include "app/shell/UIManager.h"
#include "config/TextFormat.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/pages/task/TaskPageFixture.h"
#include "ui/pages/task/TaskItem.h"
#include "ui/pages/task/TaskManager.h"
#include "ui/pages/task/TaskPageUI.h"

namespace {

using namespace game;

// Prepares task progress in the player record, opens the page and reads the entries back in the
// order the list shows them. The record must be ready before the page opens, since the entries are
// built and sorted from it then; claiming is the one step here that reorders an open list. Lookups
// walk the list's children afresh on each call, so they reflect the current order. Each open
// replaces the page reference, and tests that open several times destroy the page or check that it
// closed itself.
class TaskPage : public page_test::PageFixture {
protected:
    TaskPageUI* OpenPage() {
        TaskPageUI* page = Open<TaskPageUI>(TaskPageUI::kPath);
        m_oPage = engine::Ref<TaskPageUI>(page);
        return page;
    }
    // Searches below this page only, so a node of the same name on another page isn't picked up.
    engine::Transform* List() {
        engine::GameObject* content = Node(m_oPage->gameObject(), "Content");
        return content ? content->transform() : nullptr;
    }
    // The entries in list order.
    std::vector<TaskItem*> Items() {
        std::vector<TaskItem*> items;
        engine::Transform* list = List();
        // A missing list gives an empty result, and children without a TaskItem are skipped. The
        // order is that of the child nodes.
        for (int i = 0; list && i < list->childCount(); ++i)
            if (auto* item = list->GetChild(i)->gameObject()->GetComponent<TaskItem>())
                items.push_back(item);
        return items;
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (TaskItem* item : Items()) ids.push_back(item->Data().m_iID);
        return ids;
    }
    // Gives null for an id not in the list.
    TaskItem* Item(int id) {
        for (TaskItem* item : Items())
            if (item->Data().m_iID == id)
                return item;
        return nullptr;
    }
    // Reads the node's own switch, not that of its parents, and treats null as hidden.
    static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    // Writes straight to the record without paying or saving, so call it before the page opens. An
    // unknown id changes nothing.
    void Complete(int id, bool received) {
        for (TaskData& t : record->m_oTaskDatas)
            if (t.m_iID == id) {
                t.m_iCompleteCount = t.m_iCount;
                t.m_bCompleted = true;
                t.m_bReceived = received;
            }
    }

    // A Ref turns empty once the page is destroyed, which is how the play test sees that the page
    // has closed.
    engine::Ref<TaskPageUI> m_oPage;
};

TEST_F(TaskPage, OneLevelWonTodayPutsTheFirstTaskOnTopReadyToClaim) {
    // One win counts toward three tasks at once: 1001 reaches 1/1, while 1002 and 1003 stand at
    // 1/3 and 1/8.
    record->UpdateTask(LEVEL_TYPE, 1, false);
    ASSERT_TRUE(OpenPage());
    EXPECT_EQ(m_oPage->m_oTitleText->text(), Text(TextKey::Daily_Quests));
    // The only finished task is already first, so the list keeps the record's order.
    EXPECT_EQ(Ids(), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006}));

    TaskItem* first = Item(1001);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_oTaskProgressText->text(), Text(TextKey::Completed) + " 1/1");
    EXPECT_EQ(first->m_iAwardCountText->text(), "x1");
    EXPECT_EQ(first->m_iAwardIcon->sprite(), SpriteLoad::GetPropSprite(MAGNIFYING_PROP_TYPE));
    EXPECT_EQ(first->m_iAwardCountTipText->text(), Text(TextKey::can_Reward) + "：");
    EXPECT_TRUE(Shown(first->m_oReceiveButton.Get()));
    EXPECT_FALSE(Shown(first->m_oGotoButton.Get()));
    EXPECT_FALSE(first->m_oReceivedObj->activeSelf());

    for (auto [id, progress] : {std::pair{1002, " 1/3"}, std::pair{1003, " 1/8"}}) {
        TaskItem* item = Item(id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->m_oTaskProgressText->text(), Text(TextKey::Completed) + progress);
        EXPECT_TRUE(Shown(item->m_oGotoButton.Get()));
        EXPECT_FALSE(Shown(item->m_oReceiveButton.Get()));
    }
    EXPECT_EQ(Item(1004)->m_iAwardCountText->text(), "+100");
    EXPECT_EQ(Item(1004)->m_iTaskContentText->text(),
              game::FormatText(Text(TextKey::magnifying_glass_pro_times_day), {"3"}));
}

TEST_F(TaskPage, ClaimableTasksComeFirstAndClaimedOnesLastEachInRecordOrder) {
    Complete(1002, true);
    Complete(1003, false);
    Complete(1005, true);
    Complete(1006, false);
    ASSERT_TRUE(OpenPage());
    // Three groups, each in record order: 1003 and 1006 can be claimed, 1001 and 1004 are
    // unfinished, 1002 and 1005 are claimed.
    EXPECT_EQ(Ids(), (std::vector<int>{1003, 1006, 1001, 1004, 1002, 1005}));
    EXPECT_TRUE(Item(1002)->m_oReceivedObj->activeSelf());
    EXPECT_FALSE(Shown(Item(1002)->m_oReceiveButton.Get()));
    EXPECT_FALSE(Shown(Item(1002)->m_oGotoButton.Get()));
}

TEST_F(TaskPage, ClaimingPaysMarksSavesAndMovesTheEntryToTheEnd) {
    // Three uses meet the goal of task 1004, which lifts it from fourth place to the top.
    record->UpdateTask(MAGNIFYING_PROP_TYPE, 3, false);
    int gold = record->m_iGoldValue;
    ASSERT_TRUE(OpenPage());
    ASSERT_EQ(Ids().front(), 1004);
    TaskItem* item = Item(1004);
    Tap(item->m_oReceiveButton->gameObject());

    EXPECT_EQ(record->m_iGoldValue, gold + 100);
    EXPECT_TRUE(item->m_oReceivedObj->activeSelf());
    EXPECT_FALSE(Shown(item->m_oReceiveButton.Get()));
    // The list is sorted again in place, and the same entry object is still valid after the move.
    EXPECT_EQ(Ids().back(), 1004);
    // Loads the saved copy, so both the gold and the claimed mark must have been written out.
    auto stored = LocalGameData::LoadData();
    EXPECT_EQ(stored->m_iGoldValue, gold + 100);
    auto it = std::find_if(stored->m_oTaskDatas.begin(), stored->m_oTaskDatas.end(),
                           [](const TaskData& t) { return t.m_iID == 1004; });
    ASSERT_NE(it, stored->m_oTaskDatas.end());
    EXPECT_TRUE(it->m_bReceived);
}

TEST_F(TaskPage, TheListIsAtLeast654HighAnd214AnEntry) {
    for (auto [count, height] :
         {std::pair{6, 1284.0f}, std::pair{2, 654.0f}, std::pair{0, 654.0f}}) {
        // The round before has cut the task list in place, so it is restored before being cut
        // again.
        record->ResetTask();
        record->m_oTaskDatas.resize(static_cast<size_t>(count));
        ASSERT_TRUE(OpenPage());
        EXPECT_EQ(static_cast<int>(Items().size()), count);
        // Six entries need 6 × 214 = 1284. Two need only 428 and none need 0, so both are raised
        // to 654.
        EXPECT_FLOAT_EQ(List()->gameObject()->rectTransform()->rect().height, height) << count;
        // Removes the page so that the next round builds its list from the new record.
        m_oPage->Destroy();
    }
}

TEST_F(TaskPage, PlayStartsTheLevelOrSaysWhyNot) {
    // Past the last level: a toast, and the page stays.
    record->m_iGameLevel = 101;
    // The fresh record has no finished task, so entry 1001 shows its play button in all three
    // parts of this test.
    ASSERT_TRUE(OpenPage());
    Tap(Item(1001)->m_oGotoButton->gameObject());
    EXPECT_TRUE(m_oPage.Get());
    EXPECT_EQ(LastToast(), Text(TextKey::All_Level_Clear));
    m_oPage->Destroy();

    // Too little energy: the page goes (the no-energy dialog opens over the page below).
    record->m_iGameLevel = 3;
    record->m_iEnergyValue = 5;
    ASSERT_TRUE(OpenPage());
    Tap(Item(1001)->m_oGotoButton->gameObject());
    EXPECT_FALSE(m_oPage.Get());
    // A refused start must not take energy: 5 stays 5, while 10 is enough further down.
    EXPECT_EQ(record->m_iEnergyValue, 5);
    // No current page at all also passes; only a game page here would be wrong.
    EXPECT_FALSE(Manager().CurrentView() && Manager().CurrentView()->Name() == "GamePage");

    // Enough energy: the game page becomes the current page and the tasks page goes.
    record->m_iEnergyValue = 10;
    ASSERT_TRUE(OpenPage());
    Tap(Item(1001)->m_oGotoButton->gameObject());
    EXPECT_FALSE(m_oPage.Get());
    ASSERT_TRUE(Manager().CurrentView());
    EXPECT_EQ(Manager().CurrentView()->Name(), "GamePage");
}

}  // namespace

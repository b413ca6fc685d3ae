/*
 * Checks a virtualised list that shows 100 integers through a small set of recycled cells. The
 * fixture builds a canvas, a scrolling view, an inactive cell template and the list, runs a frame,
 * hands over the data and runs another, so cells are in place when a test body starts. Cells
 * record what they were last given, and the tests compare those records with scroll positions and
 * screen rectangles.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scrollview/RectList.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

struct Ctx : RectListContext {
    int selected = -1;
};

class NumberCell : public RectListCell<int, Ctx> {
    TC_COMPONENT(NumberCell)
public:
    int shown = -1;
    // Counts bindings, since rebinding the same value leaves `shown` unchanged and would otherwise
    // go unnoticed.
    int binds = 0;
    void UpdateContent(const int& v) override {
        shown = v;
        ++binds;
    }
};

class NumberList : public RectList<int, Ctx> {
    TC_COMPONENT(NumberList)
public:
    float size = 100;
    Ref<GameObject> tpl;
    float CellSize() const override { return size; }
    GameObject* CellTemplate() const override { return tpl.Get(); }
};

class RectLists : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Install(world.runtime());
        UISystem::Install(world.runtime());
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        view = GameObject::CreateUI("List", canvas->transform());
        view->rectTransform()->SetSizeDelta({600, 800});
        view->AddComponent<ScrollRect>();
        GameObject* cell = GameObject::CreateUI("Cell", canvas->transform());
        cell->AddComponent<NumberCell>();
        cell->SetActive(false);
        list = view->AddComponent<NumberList>();
        list->tpl = Ref<GameObject>(cell);
        std::vector<int> items;
        // Value is ten times the index, so a test can't confuse the two: entry 50 must show 500.
        for (int i = 0; i < 100; ++i) items.push_back(i * 10);
        world.RunFrames(1);
        list->UpdateContents(items);
        world.RunFrames(1);
    }
    // gtest runs this before it destroys the fixture's members, so the UI system goes while
    // `world` still exists.
    void TearDown() override { UISystem::Uninstall(); }

    std::vector<NumberCell*> Visible() {
        std::vector<NumberCell*> out;
        // Cells kept for reuse stay under the content node, hence the filter on IsVisible.
        for (auto* c : list->content()->gameObject()->GetComponentsInChildren<NumberCell>())
            if (c->IsVisible())
                out.push_back(c);
        return out;
    }

    engine::testing::World world;
    GameObject* view = nullptr;
    NumberList* list = nullptr;
};

TEST_F(RectLists, OnlyVisibleCellsLiveAndScrollingReusesThem) {
    // 800 high viewport, 100 high cells: eight or nine cells.
    auto vis = Visible();
    EXPECT_EQ(vis.size(), 8u);
    EXPECT_EQ(vis.front()->shown, 0);
    size_t made = list->cellCount();
    // The last step lands at 49 * 173 = 8477, short of the 9200 maximum, so these positions are
    // reached unclamped.
    for (int step = 0; step < 50; ++step) list->SetScrollPosition(step * 173.0f);
    EXPECT_LE(list->cellCount(), made + 1);  // reused, not multiplied
    list->SetScrollPosition(1e9f);
    EXPECT_FLOAT_EQ(list->scrollPosition(), list->maxScrollPosition());
    EXPECT_FLOAT_EQ(list->maxScrollPosition(), 100 * 100 - 800);
    vis = Visible();
    int maxShown = 0;
    for (auto* c : vis) maxShown = std::max(maxShown, c->shown);
    EXPECT_EQ(maxShown, 990);
}

TEST_F(RectLists, JumpToAlignsTheEntryAndScrollToAnimatesOnRealTime) {
    list->JumpTo(50, 0.5f);
    // Entry 50 starts at 5000; centred in 800: its middle (5050) at the view's middle.
    EXPECT_FLOAT_EQ(list->scrollPosition(), 5000 - (800 - 100) * 0.5f);
    bool seen50 = false;
    for (auto* c : Visible()) {
        if (c->Index() != 50)
            continue;
        seen50 = true;
        EXPECT_EQ(c->shown, 500);
        Rect vr = UISystem::ScreenRect(view->rectTransform());
        Rect cr = UISystem::ScreenRect(c->gameObject()->rectTransform());
        EXPECT_NEAR(cr.center().y, vr.center().y, 0.01f);
    }
    EXPECT_TRUE(seen50);
    // Aligning entry 0 to the far end would need 0 - (800 - 100) = -700.
    list->JumpTo(0, 1.0f);  // clamped at the head
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);

    bool done = false;
    world.clock().SetTimeScale(0);  // real time drives it
    // Entry 20 starts at 2000. After 0.25 of 0.5 seconds out-cubic gives 0.875, about 1750, inside
    // the bounds below; the second advance passes the end.
    list->ScrollTo(20, 0.5f, ListEase::OutCubic, 0.0f, [&] { done = true; });
    world.Advance(0.25);
    EXPECT_FALSE(done);
    EXPECT_GT(list->scrollPosition(), 1000.0f);  // out-cubic is past halfway at half time
    EXPECT_LT(list->scrollPosition(), 2000.0f);
    world.Advance(0.3);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 2000.0f);
}

TEST_F(RectLists, PaddingSpacingAndRefreshReachTheCells) {
    list->SetPaddingHead(50);
    list->SetSpacing(20);
    // Spacing adds to the cell size, so entries are 120 apart and entry 2 starts at 290.
    EXPECT_FLOAT_EQ(list->CellStart(2), 50 + 2 * 120);
    auto vis = Visible();
    ASSERT_FALSE(vis.empty());
    int before = vis.front()->binds;
    list->Refresh();
    EXPECT_EQ(vis.front()->binds, before + 1);
    // Two entries fill only 200 of the 800, so the surplus cells must stop being visible.
    list->UpdateContents(std::vector<int>{7, 8});
    EXPECT_EQ(Visible().size(), 2u);
    EXPECT_EQ(list->Context().dataCount, 2);
}

}  // namespace

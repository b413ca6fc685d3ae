/*
 * Checks two views built on ScrollRect: a cell list that jumps to and selects an entry, and a
 * pager that turns its own pages. Stage supplies the world, input, UI system and canvas for both.
 * Small subclasses record what the views tell them, such as bound cells and page changes, and the
 * tests compare those records with the scroll positions. The list reports selection and clicks
 * through a context shared with its cells; the pager reports through a listener.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "framework/scroll/BaseScrollView.h"
#include "framework/scroll/PageView.h"

using namespace engine;
using namespace framework;

namespace {

// Test cell that copies its selection state from the shared context at bind time. The flag is
// therefore as old as the last bind, and the context must hold the new SelectedIndex before cells
// are refreshed. The binds counter lets a test notice a refresh that should not have happened.
class LevelCell : public RectListCell<int, ScrollViewContext> {
    TC_COMPONENT(LevelCell)
public:
    int level = -1, binds = 0;
    bool selected = false;
    void UpdateContent(const int& v) override {
        level = v;
        selected = Context()->SelectedIndex == Index();
        ++binds;
    }
};

class LevelScrollView : public BaseScrollView<int> {
    TC_COMPONENT(LevelScrollView)
};

// Installs input and the UI system on the world's runtime before creating the canvas. The
// destructor body runs before members are destroyed, so the UI system is removed while the world
// still exists.
struct Stage {
    engine::testing::World world;
    GameObject* canvas = nullptr;
    Stage() {
        Input::Install(world.runtime());
        UISystem::Install(world.runtime());
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    ~Stage() { UISystem::Uninstall(); }
};

TEST(BaseScrollViews, JumpToSelectsAndCentresAndAlignmentsMap) {
    Stage s;
    GameObject* view = GameObject::CreateUI("LevelView", s.canvas->transform());
    view->rectTransform()->SetSizeDelta({600, 1000});
    view->AddComponent<ScrollRect>();
    GameObject* cell = GameObject::CreateUI("Cell", s.canvas->transform());
    cell->AddComponent<LevelCell>();
    cell->SetActive(false);
    auto* lv = view->AddComponent<LevelScrollView>();
    lv->cellSize = 200;
    lv->cellTemplate = Ref<GameObject>(cell);
    std::vector<int> levels;
    for (int i = 1; i <= 30; ++i) levels.push_back(i);
    lv->UpdateData(levels);
    s.world.RunFrames(1);
    EXPECT_EQ(lv->DataCount(), 30);

    lv->JumpTo(5, Alignment::Middle);
    EXPECT_EQ(lv->Context().SelectedIndex, 5);
    // Cell 5 spans 1000..1200. Offset 600 shows 600..1600, whose middle, 1100, is also the cell's.
    EXPECT_FLOAT_EQ(lv->scrollPosition(), 5 * 200 - (1000 - 200) * 0.5f);
    LevelCell* five = nullptr;
    // No frame runs between JumpTo and this search, so the selection must already have reached the
    // cells.
    for (auto* c : view->GetComponentsInChildren<LevelCell>())
        if (c->Index() == 5)
            five = c;
    ASSERT_NE(five, nullptr);
    EXPECT_TRUE(five->selected);
    int binds = five->binds;
    lv->JumpTo(5, static_cast<Alignment>(
                      7));  // same selection: no refresh; out-of-range alignment = middle
    EXPECT_EQ(five->binds, binds);
    EXPECT_FLOAT_EQ(lv->scrollPosition(), 5 * 200 - (1000 - 200) * 0.5f);
    EXPECT_FLOAT_EQ(GetAlignment(Alignment::Upper), 0.0f);
    EXPECT_FLOAT_EQ(GetAlignment(Alignment::Lower), 1.0f);
    EXPECT_FLOAT_EQ(GetAlignment(static_cast<Alignment>(-1)), 0.5f);

    lv->SetPaddingTop(40);
    // The top padding pushes the first cell down from 0 to 40.
    EXPECT_FLOAT_EQ(lv->CellStart(0), 40);
    int clicked = -1;
    lv->OnCellClicked([&](int i) { clicked = i; });
    // Calls the context's callback by hand in place of a real click, to prove the handler was
    // connected to it.
    lv->Context().OnCellClicked(3);
    EXPECT_EQ(clicked, 3);
}

class Banner : public PageView<std::string> {
    TC_COMPONENT(Banner)
public:
    std::vector<std::string> GetData() override { return {"a", "b", "c"}; }
    void OnBindItemHolder(GameObject*, int) override {}
};

// Keeps page positions in the order they were reported. The test holds its own shared pointer so
// it can read them later.
struct Recorder : OnPageChangedListener<std::string> {
    std::vector<int> pages;
    void OnChanged(GameObject*, int position, const std::string&) override {
        pages.push_back(position);
    }
};

TEST(PageViews, AutoAdvancesOnRealTimeWhileGameTimeIsPaused) {
    Stage s;
    GameObject* pager = GameObject::CreateUI("Pager", s.canvas->transform());
    pager->rectTransform()->SetSizeDelta({500, 300});
    pager->AddComponent<ScrollRect>();
    GameObject* container = GameObject::CreateUI("Container", pager->transform());
    container->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    container->rectTransform()->SetPivot({0, 0.5f});
    GameObject* page = GameObject::CreateUI("Page", s.canvas->transform());
    page->rectTransform()->SetSizeDelta({500, 300});
    page->SetActive(false);
    // The pager is off while its component is added and its references are filled in; it is
    // switched on after InitBanner() has used them.
    pager->SetActive(false);
    auto* b = pager->AddComponent<Banner>();
    b->Container = Ref<GameObject>(container);
    b->ItemTemplateNode = Ref<GameObject>(page);
    auto rec = std::make_shared<Recorder>();
    b->AddOnBannerChangedListener(rec);
    b->InitBanner();
    // These are container offsets, not sizes: page i is in view when the container stands at -500
    // * i.
    EXPECT_EQ(b->ItemWidths(), (std::vector<float>{0, -500, -1000}));
    pager->SetActive(true);

    s.world.clock().SetTimeScale(0);
    // Game time stands still from here, so page turns must come from real time. The checks at 2.5,
    // 4.5 and 6.5 seconds each find one more turn, the third going from the last page back to the
    // first.
    s.world.Advance(2.5);
    EXPECT_EQ(b->CurrentIndex(), 1);
    s.world.Advance(2.0);
    EXPECT_EQ(b->CurrentIndex(), 2);
    s.world.Advance(2.0);
    EXPECT_EQ(b->CurrentIndex(), 0);
    // Gives the slide back to page 0 time to finish, so the container rests at 0 with no further
    // page reported.
    s.world.Advance(1.0);
    EXPECT_EQ(rec->pages, (std::vector<int>{1, 2, 0}));
    EXPECT_FLOAT_EQ(container->rectTransform()->anchoredPosition().x, 0);

    // A fast drag to the left on the last page stays there.
    s.world.Advance(2.0);  // now on 1
    s.world.Advance(2.0);  // now on 2
    EXPECT_EQ(b->CurrentIndex(), 2);
    PointerEventData e;
    b->OnBeginDrag(e);
    // A leftward drag asks for the following page. Unlike the automatic turn, it must not wrap
    // round from page 2 to page 0.
    e.delta = {-30, 0};
    b->OnEndDrag(e);
    EXPECT_EQ(b->CurrentIndex(), 2);
}

}  // namespace

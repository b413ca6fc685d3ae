/*
 * Binds recycling lists to a simulated viewport and checks which items are shown, how many objects
 * exist and where the content ends up. Area builds the canvas, viewport, content and item
 * template; a test then attaches a list, changes it and calls RunFrames, because added entries and
 * scrolled offsets reach the shown items in the next frame's update. Offsets are read back from
 * the content's local position: y grows as a vertical list moves towards its end, while x becomes
 * more negative in a horizontal one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "framework/scroll/ScrollList.h"

using namespace engine;
using namespace framework;

namespace {

// Scene shared by the list tests. The world is the first member, so it exists before the
// constructor body creates objects and is destroyed after the pointers into it. Tests declare
// their list after the Area, so the list is destroyed first.
struct Area {
    engine::testing::World world;
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* tpl = nullptr;
    explicit Area(Vec2 viewport = {300, 500}, Vec2 item = {300, 100}) {
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        view = GameObject::CreateUI("View", canvas->transform());
        view->rectTransform()->SetSizeDelta(viewport);
        view->rectTransform()->SetPivot({0, 1});  // lists hang from the viewport's top-left
        scroll = view->AddComponent<ScrollRect>();
        GameObject* content = GameObject::CreateUI("Content", view->transform());
        // Both anchors and the pivot sit at the top-left corner, so a content position of zero
        // means the list is at its start.
        content->rectTransform()->SetAnchors({0, 1}, {0, 1});
        content->rectTransform()->SetPivot({0, 1});
        scroll->SetContent(content->rectTransform());
        // The template hangs under the canvas, not the content, so ContentChildren() does not
        // count it.
        tpl = GameObject::CreateUI("Item", canvas->transform());
        tpl->rectTransform()->SetSizeDelta(item);
    }
    size_t ContentChildren() const { return scroll->content()->gameObject()->children().size(); }
    // Sets the content's offset from the top directly, as a drag would.
    void ScrollTo(float y) {
        auto* c = scroll->content();
        c->SetLocalPosition({0, y, 0});
        // The event goes out after the move, so a listener that reads the content's position finds
        // the new offset.
        scroll->onValueChanged.Invoke({0, 0});
    }
};

TEST(RecyclingLists, AThousandEntriesMakeOnlyTheVisibleItems) {
    Area a;
    VerticalScrollList<std::string> list(a.scroll, a.tpl);
    for (int i = 0; i < 1000; ++i) list.Add("e" + std::to_string(i));
    EXPECT_EQ(list.ItemCount(), 1000);
    EXPECT_EQ(a.ContentChildren(), 0u);  // nothing until the frame's update
    a.world.RunFrames(1);
    EXPECT_FLOAT_EQ(list.ContentHeight(), 100000);
    // Offset 0 shows 0..500, which holds entries 0 to 4. Entry 5 begins exactly at 500 and does
    // not count: touching the far edge is not enough, unlike touching the start.
    EXPECT_EQ(list.showingCount(), 5u);
    EXPECT_EQ(list.lastStartIndex, 0);
    a.ScrollTo(150);  // between rows: six
    a.world.RunFrames(1);
    // The viewport now covers 150..650, cutting entry 1 at the top and entry 6 at the bottom.
    EXPECT_EQ(list.showingCount(), 6u);
    EXPECT_LE(a.ContentChildren(), 7u);
}

TEST(RecyclingLists, HorizontalListsRunAlongX) {
    Area a({300, 500}, {100, 500});
    HorizontalScrollList<std::string> list(a.scroll, a.tpl);
    list.layout.gap = 20;
    list.layout.paddingLeft = 30;
    for (int i = 0; i < 100; ++i) list.Add("e" + std::to_string(i));
    a.world.RunFrames(1);
    // Gaps lie between entries, so 100 entries have 99 of them: 30 + 10000 + 1980 = 12010.
    EXPECT_FLOAT_EQ(list.ContentWidth(), 30 + 100 * 100 + 99 * 20);
    EXPECT_EQ(list.showingCount(), 3u);  // 30..130, 150..250, 270..370 meet the 300 viewport
    list.ScrollToItem(10);
    a.world.RunFrames(1);
    // Entries are 120 apart, so entry 10 starts at 30 + 1200 = 1230. Entry 9 ends at 1210, before
    // the viewport, and entry 12 starts at 1470, inside 1230..1530.
    EXPECT_FLOAT_EQ(a.scroll->content()->localPosition().x, -(30 + 10 * 120));
    EXPECT_EQ(list.lastStartIndex, 10);
    EXPECT_TRUE(list.CheckItemShowing(12));
}

TEST(RecyclingLists, TenThousandEntriesScrolledEndToEndKeepFewItemsAlive) {
    Area a;
    VerticalScrollList<std::string> list(a.scroll, a.tpl);
    std::vector<std::string> entries;
    for (int i = 0; i < 10000; ++i) entries.push_back("e" + std::to_string(i));
    list.AddRange(entries);
    a.world.RunFrames(1);
    size_t most = 0;
    // 500-high viewport over 100-high items: at most 6 visible, plus the pool of 10.
    for (float y = 0; y <= list.ContentHeight(); y += 37.0f) {
        // A step of 37 shares no factor with the item height of 100, so the edges fall at varied
        // places within a row. The last steps pass the largest offset, 1000000 - 500, and the
        // check below expects the list to have come back to it.
        a.ScrollTo(y);
        a.world.RunFrames(1);
        most = std::max(most, a.ContentChildren());
    }
    EXPECT_LE(most, 6u + 10u);
    // At the end the offset is 999 500: entry 9994's bottom touches the start, so it still counts.
    EXPECT_EQ(list.lastStartIndex, 9994);
    EXPECT_TRUE(list.CheckItemShowing(9999));
}

TEST(RecyclingLists, ScrollingBackShowsThePooledItemWithoutRedraw) {
    Area a;
    VerticalScrollList<std::string> list(a.scroll, a.tpl);
    for (int i = 0; i < 50; ++i) list.Add("e" + std::to_string(i));
    a.world.RunFrames(1);
    std::vector<std::tuple<int, bool>> renders;
    // Added after the first frame, so the initial draws are not recorded.
    list.onRenderItem.AddListener([&](ScrollListItem* item, const std::string&, bool fresh) {
        renders.emplace_back(item->index, fresh);
    });
    a.ScrollTo(100);  // exactly one item down: the first still touches the start
    a.world.RunFrames(1);
    EXPECT_TRUE(list.CheckItemShowing(0));
    a.ScrollTo(110);
    a.world.RunFrames(1);
    EXPECT_FALSE(list.CheckItemShowing(0));
    // Drops the draws made on the way down, so front() is the first one after scrolling back.
    renders.clear();
    a.ScrollTo(0);
    a.world.RunFrames(1);
    ASSERT_FALSE(renders.empty());
    EXPECT_EQ(renders.front(), std::make_tuple(0, false));  // from the pool, same entry: no redraw
}

TEST(RecyclingLists, InsertingBeforeTheFirstShownEntryKeepsThemInPlace) {
    Area a;
    VerticalScrollList<std::string> list(a.scroll, a.tpl);
    list.layout.gap = 10;
    for (int i = 0; i < 50; ++i) list.Add("e" + std::to_string(i));
    a.world.RunFrames(1);
    a.ScrollTo(1100);  // entry 10 at the top
    a.world.RunFrames(1);
    // With the gap, entries are 110 apart: entry 9 ends at 1090, short of the offset 1100, so
    // entry 10 comes first.
    EXPECT_EQ(list.lastStartIndex, 10);
    list.Insert(3, "new");
    a.world.RunFrames(1);
    // The new entry sits above the viewport, so the offset grows by one item and one gap to keep
    // the picture still.
    EXPECT_FLOAT_EQ(a.scroll->content()->localPosition().y, 1100 + 110);
    EXPECT_EQ(list.lastStartIndex, 11);  // the same entry, one index later
    EXPECT_TRUE(list.Remove("new"));
    // An absent value is an ordinary false result, whereas an index outside the list throws.
    EXPECT_FALSE(list.Remove("absent"));
    EXPECT_THROW(list.Insert(99, "x"), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
}

TEST(RecyclingLists, ShortListsStayAtTheStartAndClearPoolsItems) {
    Area a;
    VerticalScrollList<std::string> list(a.scroll, a.tpl);
    list.AddRange({"a", "b"});
    a.world.RunFrames(1);
    // Two entries are 200 high in a viewport of 500, so there is nowhere to scroll and the
    // requested 400 ends as 0.
    list.ScrollToPosition(400.0f);
    a.world.RunFrames(1);
    EXPECT_FLOAT_EQ(a.scroll->content()->localPosition().y, 0);
    EXPECT_EQ(list.GetDistanceToEnd(), Vec2(0, 0));
    list.Clear();
    // No frame runs after Clear(): both items must be in the pool as soon as it returns.
    EXPECT_EQ(list.recycledCount(), 2u);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.GetDatasCopy(), std::vector<std::string>{});
}

TEST(RecyclingLists, GridCountsAndTheFlexibleRewrite) {
    // Constraint, its count and the number of entries, then the expected columns and rows. Seven
    // entries in 3 fixed columns need 3 rows; two entries shrink the grid to 2 columns; five
    // entries in 2 fixed rows need 3 columns.
    struct Case {
        EGridConstraint c;
        int count, n, cols, rows;
    } cases[] = {
        {EGridConstraint::FIXED_COLUMN_COUNT, 3, 7, 3, 3},
        {EGridConstraint::FIXED_COLUMN_COUNT, 3, 2, 2, 1},
        {EGridConstraint::FIXED_ROW_COUNT, 2, 5, 3, 2},
        {EGridConstraint::FLEXIBLE, 99, 7, 3, 3},  // 300 wide viewport, 100 wide cells
    };
    for (auto& k : cases) {
        Area a({300, 500}, {100, 100});
        GridLayoutSettings s;
        s.constraint = k.c;
        s.constraintCount = k.count;
        GridScrollList<int> grid(a.scroll, a.tpl, &s);
        for (int i = 0; i < k.n; ++i) grid.Add(i);
        a.world.RunFrames(1);
        EXPECT_EQ(grid.colCount, k.cols) << static_cast<int>(k.c) << " " << k.n;
        EXPECT_EQ(grid.rowCount, k.rows) << static_cast<int>(k.c) << " " << k.n;
        if (k.c == EGridConstraint::FLEXIBLE) {
            // The given 99 is replaced by 300 / 100 = 3 in the grid's own layout.
            EXPECT_EQ(grid.layout.constraintCount, 3);
        }
    }
    GridPos p(5, 9, 4, 3, 10, 20);
    // The index and pixel position follow the raw coordinates, 9 * 4 + 5 = 41 and 9 * 20 = 180,
    // while x and y are held to the last column and row, 3 and 2.
    EXPECT_EQ(p.index, 41);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.pixelY, 180);
    p.AxisFlip();
    EXPECT_EQ(p.index, 3 * 3 + 2);
    GridPos z(1, 1, 0, 3, 10, 20);
    // With zero columns there is no valid cell, which shows as index -1.
    EXPECT_EQ(z.index, -1);
}

TEST(RecyclingLists, AZeroViewportPostponesTheWork) {
    Area a({0, 0});
    VerticalScrollList<std::string> list(a.scroll, a.tpl);
    list.Add("a");
    a.world.RunFrames(2);
    EXPECT_EQ(list.showingCount(), 0u);
    // The refresh stays pending through both frames instead of being dropped, so giving the
    // viewport a size is enough for the next frame to show the entry.
    EXPECT_TRUE(list.pending().isRefresh);
    a.view->rectTransform()->SetSizeDelta({300, 500});
    a.world.RunFrames(1);
    EXPECT_EQ(list.showingCount(), 1u);
}

}  // namespace

// One frame of scrolling a recycling list of 10 000 entries: the per-frame update, the refresh
// of the shown items and the frame loop around them.

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "framework/scroll/ScrollList.h"

using namespace engine;

// Builds a 600 by 1000 view, a content rectangle inside it and an item template with an image and
// a label, then gives the scroll and the template to the list. Everything before the state loop is
// setup and stays out of the timing. Each timed pass moves the content, raises the scroll event by
// hand and runs one world frame, so the result covers all three steps together.
static void BM_ScrollFrame(benchmark::State& state) {
    engine::testing::World world;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = GameObject::CreateUI("View", canvas->transform());
    view->rectTransform()->SetSizeDelta({600, 1000});
    view->rectTransform()->SetPivot({0, 1});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::CreateUI("Content", view->transform());
    content->rectTransform()->SetAnchors({0, 1}, {0, 1});
    content->rectTransform()->SetPivot({0, 1});
    scroll->SetContent(content->rectTransform());
    GameObject* tpl = GameObject::CreateUI("Item", canvas->transform());
    tpl->rectTransform()->SetSizeDelta({600, 90});
    tpl->AddComponent<Image>();
    GameObject* label = GameObject::CreateUI("Label", tpl->transform());
    label->AddComponent<Text>();
    framework::VerticalScrollList<std::string> list(scroll, tpl);
    list.layout.gap = 10;
    std::vector<std::string> entries;
    for (int i = 0; i < 10000; ++i) entries.push_back("entry " + std::to_string(i));
    list.AddRange(entries);
    list.onRenderItem.AddListener(
        [](framework::ScrollListItem* item, const std::string& data, bool fresh) {
            // A call that is not fresh skips both the component search and the text write.
            if (fresh)
                if (auto* t = item->gameObject()->GetComponentInChildren<Text>())
                    t->SetText(data);
        });
    world.RunFrames(1);
    float y = 0, maxY = list.ContentHeight() - 1000;
    for (auto _ : state) {
        // An item is 90 high with a gap of 10, so 23 of every 100 units pass per frame.
        y += 23;  // a steady drag: about a quarter item per frame
        // Starting over at 0 lets the loop run for any number of iterations; that one frame jumps
        // the whole distance instead of 23.
        if (y > maxY)
            y = 0;
        content->rectTransform()->SetLocalPosition({0, y, 0});
        scroll->onValueChanged.Invoke({0, 0});
        world.RunFrames(1);
    }
    state.counters["items"] = static_cast<double>(content->children().size());
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

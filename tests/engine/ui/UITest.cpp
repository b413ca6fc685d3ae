/*
 * Drives the UI system without a window: fake taps, drags, keys and typed text are queued in
 * Input, frames are run, and the tests then look at click counters, rects, meshes and draw lists.
 * The shared fixture installs Input and UISystem on a fresh world and builds one scaled canvas,
 * and its helpers add panels and counting buttons to it. Screen, Input and UISystem are reached
 * through static calls, so what a test changes there has to be put back before the next one.
 * Layout must be up to date before a screen position is read, which is why tests update it before
 * aiming a tap.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShotScript.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// A headless world with an overlay canvas scaled to a 720 x 1280 reference.
class UI : public ::testing::Test {
protected:
    // The screen is 1.5 times the 720 x 1280 reference, so canvas units and pixels differ and a
    // mix-up of the two shows in the numbers. The systems are installed before the canvas exists,
    // and the one frame lets the scaler work out its factor.
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Input::Install(world.runtime());
        UISystem::Install(world.runtime());
        canvas = GameObject::CreateUI("MainCanvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        world.RunFrames(1);
    }
    // Undoes the static state in the reverse order of SetUp. The world and its objects go later,
    // with the fixture itself.
    void TearDown() override {
        UISystem::Uninstall();
        Input::Reset();
        Screen::SetSize(720, 1280);
    }

    // The Image gives the panel a surface that taps can hit and that covers whatever lies beneath
    // it. Without a parent offset, position zero is the parent's centre.
    GameObject* Panel(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
        GameObject* go = GameObject::CreateUI(name, parent);
        go->rectTransform()->SetSizeDelta(size);
        go->rectTransform()->SetAnchoredPosition(pos);
        go->AddComponent<Image>();
        return go;
    }
    // Each counter lives on the heap and is owned by the fixture, so the returned pointer stays
    // good when the vector grows and even after a handler has destroyed the button.
    std::pair<Button*, int*> MakeButton(const std::string& name, Transform* parent, Vec2 pos,
                                        Vec2 size = {200, 80}) {
        GameObject* go = Panel(name, parent, pos, size);
        auto* b = go->AddComponent<Button>();
        auto* count = new int(0);
        counters.emplace_back(count);
        b->onClick.AddListener([count] { ++*count; });
        return {b, count};
    }
    // Pushing only queues the tap; the click handlers run while the frames do, so counters can be
    // read once this returns.
    void Tap(Vec2 screen) {
        Input::PushTap(screen);
        world.RunFrames(2);
    }
    // A panel made a moment ago may not have been laid out yet, and its centre would then be
    // wrong, so layout is brought up to date first.
    void TapOn(GameObject* go) {
        UISystem::UpdateLayout();
        Tap(UISystem::ScreenCenter(go));
    }

    engine::testing::World world;
    GameObject* canvas = nullptr;
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(UI, CanvasScalesToTheReferenceWidth) {
    auto* c = canvas->GetComponent<Canvas>();
    // The factor is 1080 / 720 = 1.5, and 1920 / 1.5 gives back the full reference height of 1280.
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1.5f);
    Rect r = canvas->rectTransform()->rect();
    EXPECT_FLOAT_EQ(r.width, 720);
    EXPECT_FLOAT_EQ(r.height, 1280);
    // A 100-unit square at the centre covers 150 pixels on this screen.
    GameObject* sq = Panel("Sq", canvas->transform(), {0, 0}, {100, 100});
    Rect s = UISystem::ScreenRect(sq->rectTransform());
    EXPECT_NEAR(s.width, 150, 1e-3);
    EXPECT_NEAR(s.center().x, 540, 1e-3);
    EXPECT_NEAR(s.center().y, 960, 1e-3);
}

TEST_F(UI, ATapBehindADialogMaskDoesNothingAndTheDialogButtonFiresOnce) {
    auto [behind, behindCount] = MakeButton("Behind", canvas->transform(), {0, 0});
    // Made after the button and stretched over the canvas, the dialog lies on top of it. Its image
    // takes the tap even though it is see-through, while the Ok button, as a child of the dialog,
    // lies above the mask.
    GameObject* dialog = GameObject::CreateUI("Dialog", canvas->transform());
    dialog->rectTransform()->Stretch();
    auto* mask = dialog->AddComponent<Image>();
    mask->SetColor({0, 0, 0, 0.6f});
    auto [ok, okCount] = MakeButton("Ok", dialog->transform(), {0, -300});
    TapOn(behind->gameObject());
    EXPECT_EQ(*behindCount, 0);
    TapOn(ok->gameObject());
    EXPECT_EQ(*okCount, 1);
    EXPECT_EQ(*behindCount, 0);

    // With the dialog gone the same tap reaches the button.
    dialog->SetActive(false);
    TapOn(behind->gameObject());
    EXPECT_EQ(*behindCount, 1);
}

TEST_F(UI, HandlersMayDestroyWhatWasTapped) {
    // A close button that takes its whole dialog down at once, in its click handler.
    GameObject* dialog = Panel("Dialog", canvas->transform(), {0, 0}, {500, 500});
    auto [close, closeCount] = MakeButton("Close", dialog->transform(), {0, 0});
    // A Ref does not keep its object alive: Get returns null once the object is destroyed, which
    // the handler and the check below both rely on.
    Ref<GameObject> d(dialog);
    // The counting listener was added first by MakeButton, so the count goes up before this one
    // removes the button in the middle of its own click.
    close->onClick.AddListener([d] {
        if (GameObject* g = d.Get())
            DestroyImmediate(g);
    });
    // From here on the raw pointers dialog and close are dangling. Only d and closeCount may still
    // be used.
    TapOn(close->gameObject());
    EXPECT_EQ(*closeCount, 1);
    EXPECT_FALSE(d.Get());
    // More frames run with the tapped object gone, to catch anything that still points at it.
    world.RunFrames(2);
}

TEST_F(UI, ShotScriptsTapButtonsByName) {
    auto [ok, okCount] = MakeButton("Ok", canvas->transform(), {0, -300});
    // One script taps the same button twice, by bare name and by a path from the root, hence the
    // count of 2. Run reports false when a step finds no button.
    EXPECT_TRUE(ShotScript::Parse(R"([{"tapButton": "Ok"}, {"tapButton": "MainCanvas/Ok"}])")
                    .Run(world.runtime()));
    EXPECT_EQ(*okCount, 2);
    EXPECT_FALSE(ShotScript::Parse(R"([{"tapButton": "Nobody"}])").Run(world.runtime()));

    // A path below a shown node that is not a scene root, such as a page under the canvas; a
    // hidden page's buttons are not found.
    GameObject* page = Panel("StorePage", canvas->transform(), {0, 0}, {600, 600});
    GameObject* panel = Panel("Panel", page->transform(), {0, 0}, {500, 500});
    auto [buy, buyCount] = MakeButton("m_oBuyButton", panel->transform(), {0, 100});
    EXPECT_TRUE(ShotScript::Parse(R"([{"tapButton": "StorePage/Panel/m_oBuyButton"}])")
                    .Run(world.runtime()));
    EXPECT_EQ(*buyCount, 1);
    page->SetActive(false);
    // The failed run must also leave the count at 1, so the hidden button was not clicked on the
    // way.
    EXPECT_FALSE(ShotScript::Parse(R"([{"tapButton": "StorePage/Panel/m_oBuyButton"}])")
                     .Run(world.runtime()));
    EXPECT_EQ(*buyCount, 1);
}

TEST_F(UI, CanvasGroupsGateRaycastsAndInteraction) {
    auto [b, count] = MakeButton("B", canvas->transform(), {0, 0});
    // The cover comes later among the siblings and is larger than the button, so it hides the
    // button completely and its group decides whether the tap goes on.
    GameObject* cover = Panel("Cover", canvas->transform(), {0, 0}, {400, 400});
    auto* group = cover->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    TapOn(b->gameObject());
    EXPECT_EQ(*count, 1);  // the cover lets the tap through

    group->blocksRaycasts = true;
    TapOn(b->gameObject());
    EXPECT_EQ(*count, 1);

    // With the cover out of the way, the button's own two switches are tried one at a time: the
    // group's flag first, then its own. Either one being off stops the click, and the count
    // reaches 2 only when both are on.
    cover->SetActive(false);
    auto* own = b->gameObject()->AddComponent<CanvasGroup>();
    own->interactable = false;
    TapOn(b->gameObject());
    EXPECT_EQ(*count, 1);
    own->interactable = true;
    b->SetInteractable(false);
    TapOn(b->gameObject());
    EXPECT_EQ(*count, 1);
    b->SetInteractable(true);
    TapOn(b->gameObject());
    EXPECT_EQ(*count, 2);
    EXPECT_TRUE(EventSystem::IsScreenPointOverInterface(UISystem::ScreenCenter(b->gameObject())));
    // The canvas has no graphic of its own, so a point in the corner with no panel there is not
    // over the interface.
    EXPECT_FALSE(EventSystem::IsScreenPointOverInterface({1, 1}));
}

TEST_F(UI, ADragIsNotAClickAndReleasingElsewhereIsNotEither) {
    GameObject* view = Panel("View", canvas->transform(), {0, 0}, {600, 600});
    auto* scroll = view->AddComponent<ScrollRect>();
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::CreateUI("Content", view->transform());
    content->rectTransform()->SetAnchors({0, 1}, {1, 1});
    content->rectTransform()->SetPivot({0.5f, 1});
    // Content of 2000 units in a view of 600 leaves 1400 to scroll, which is the upper bound
    // checked at the end.
    content->rectTransform()->SetSizeDelta({0, 2000});
    scroll->SetContent(content->rectTransform());
    scroll->horizontal = false;
    auto [b, count] = MakeButton("Row", content->transform(), {0, -100});
    // Buttons start out anchored to the centre of their parent. In content this tall that would
    // put the row about 1000 units further down, clipped by the mask and out of reach.
    b->gameObject()->rectTransform()->SetAnchors({0.5f, 1},
                                                 {0.5f, 1});  // near the top, inside the viewport
    UISystem::UpdateLayout();
    Vec2 at = UISystem::ScreenCenter(b->gameObject());
    Input::PushPointerDown(0, at, true);
    world.RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        // The pointer climbs in ten steps of 30 pixels, one per frame, as a real drag would. That
        // makes 300 pixels or 200 canvas units, and the check for more than 100 leaves room for a
        // distance lost before the drag starts.
        Input::PushPointerMove(0, at + Vec2(0, 30.0f * i));
        world.RunFrames(1);
    }
    Input::PushPointerUp(0, at + Vec2(0, 300));
    world.RunFrames(2);
    EXPECT_EQ(*count, 0);
    EXPECT_GT(content->rectTransform()->anchoredPosition().y, 100);  // dragged up the list
    // Inertia then the elastic edge keep it inside its bounds.
    world.Advance(3.0);
    // The list must come to rest between 0 and 1400, with half a unit allowed for the elastic edge
    // still settling.
    float y = content->rectTransform()->anchoredPosition().y;
    EXPECT_GE(y, -0.5f);
    EXPECT_LE(y, 1400.5f);
}

TEST_F(UI, LayoutGroupsAndFitters) {
    GameObject* row = GameObject::CreateUI("Row", canvas->transform());
    row->rectTransform()->SetSizeDelta({600, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {20, 20, 0, 0};
    // Forced expansion would share out the 240 units left over (600 - 40 padding - 300 cells - 20
    // gaps) and shift the cells from the places checked below.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = true;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 3; ++i) {
        GameObject* c = GameObject::CreateUI("C" + std::to_string(i), row->transform());
        auto* le = c->AddComponent<LayoutElement>();
        le->preferredWidth = 100;
        cells.push_back(c);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(row->rectTransform());
    // World units on an overlay canvas are screen pixels: 1.5 per canvas unit here.
    auto left = [&](GameObject* g) {
        return (g->rectTransform()->GetWorldCorners()[0].x -
                row->rectTransform()->GetWorldCorners()[0].x) /
               1.5f;
    };
    // Each cell starts 110 after the one before, its width of 100 plus the gap of 10, counted from
    // the left padding of 20.
    EXPECT_NEAR(left(cells[0]), 20, 1e-3);
    EXPECT_NEAR(left(cells[1]), 130, 1e-3);
    EXPECT_NEAR(left(cells[2]), 240, 1e-3);
    EXPECT_NEAR(cells[2]->rectTransform()->rect().height, 100, 1e-3);

    auto* fit = row->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row->rectTransform());
    // The sum is left padding, three cells, two gaps and right padding, 360 in all, so the fitter
    // shrinks the row from 600.
    EXPECT_NEAR(row->rectTransform()->rect().width, 20 + 300 + 20 + 20, 1e-3);

    GameObject* grid = GameObject::CreateUI("Grid", canvas->transform());
    grid->rectTransform()->SetSizeDelta({330, 400});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i) items.push_back(GameObject::CreateUI("I", grid->transform()));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
    // Corner 1 is the top left. World y points up, so the vertical difference is taken the other
    // way round to make distances down the grid positive.
    auto topLeft = [&](GameObject* x) {
        auto gc = grid->rectTransform()->GetWorldCorners();
        auto c = x->rectTransform()->GetWorldCorners();
        return Vec2(c[1].x - gc[1].x, gc[1].y - c[1].y) / 1.5f;
    };
    // Three cells and two gaps need 320 units, while a fourth would need 430. The fourth item
    // therefore wraps to a second row, 50 + 10 = 60 down.
    EXPECT_NEAR(topLeft(items[2]).x, 220, 1e-3);  // three columns fit in 330
    EXPECT_NEAR(topLeft(items[3]).x, 0, 1e-3);
    EXPECT_NEAR(topLeft(items[3]).y, 60, 1e-3);
}

TEST_F(UI, TogglesSlidersAndInputFields) {
    GameObject* t = Panel("Toggle", canvas->transform(), {0, 300}, {80, 80});
    auto* toggle = t->AddComponent<Toggle>();
    GameObject* check = Panel("Check", t->transform(), {0, 0}, {60, 60});
    toggle->SetGraphic(check->GetComponent<Image>());
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // The tap lands on the tick, a child image lying over the middle, and still has to reach the
    // toggle that holds it.
    TapOn(t);
    TapOn(t);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Switched off, the tick is hidden through its alpha multiplier.
    EXPECT_FLOAT_EQ(check->GetComponent<Image>()->alphaMultiplier(), 0.0f);

    GameObject* s = Panel("Slider", canvas->transform(), {0, 0}, {400, 40});
    auto* slider = s->AddComponent<Slider>();
    GameObject* fill = GameObject::CreateUI("Fill", s->transform());
    fill->rectTransform()->Stretch();
    slider->SetFillRect(fill->rectTransform());
    UISystem::UpdateLayout();
    Rect sr = UISystem::ScreenRect(s->rectTransform());
    Tap({sr.x + sr.width * 0.75f, sr.center().y});
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    // The fill follows the value by its right anchor, so no pixel widths need to be compared.
    EXPECT_NEAR(fill->rectTransform()->anchorMax().x, 0.75f, 0.01f);

    GameObject* f = Panel("Field", canvas->transform(), {0, -300}, {400, 60});
    auto* field = f->AddComponent<InputField>();
    GameObject* label = GameObject::CreateUI("Label", f->transform());
    auto* text = label->AddComponent<Text>();
    field->SetTextComponent(text);
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& v) { ended.push_back(v); });
    // The tap gives the field focus, which it needs before typed text and keys can go to it.
    TapOn(f);
    EXPECT_TRUE(field->isFocused());
    Input::PushText("héllo wörld");
    world.RunFrames(1);
    EXPECT_EQ(field->text(), "héllo");  // five characters, not five bytes
    Input::PushKey(KeyCode::Backspace, true);
    world.RunFrames(1);
    Input::PushKey(KeyCode::Backspace, false);
    // Return ends the edit: focus is dropped and the listener gets the final text once, with the
    // last letter already removed by Backspace.
    Input::PushKey(KeyCode::Return, true);
    world.RunFrames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"héll"});
}

TEST_F(UI, OutlineEffectsCopyTheMeshBehindTheGraphic) {
    GameObject* go = Panel("Label", canvas->transform(), {0, 0}, {100, 40});
    auto* img = go->GetComponent<Image>();
    EXPECT_EQ(img->GetMesh().size(), 4u);
    auto* outline = go->AddComponent<Outline>();
    outline->SetEffectDistance({2, -2});
    const UIMesh& mesh = img->GetMesh();
    // Four copies and the original make five quads of four vertices each, so the original starts
    // at index 16.
    ASSERT_EQ(mesh.size(), 20u);
    // The original quad is drawn last, on top of its four copies.
    Rect r = go->rectTransform()->rect();
    EXPECT_FLOAT_EQ(mesh[16].position.x, r.xMin());
    EXPECT_FLOAT_EQ(mesh[0].position.x, r.xMin() + 2);
    // Index 3 is alpha, and 128 of 255 is about half, so the copies are fainter than an opaque
    // graphic.
    EXPECT_EQ(mesh[0].color[3], 128);
    // Turning the effect off must rebuild the mesh without the copies, though the component stays
    // on the object.
    outline->SetEnabled(false);
    EXPECT_EQ(img->GetMesh().size(), 4u);
}

}  // namespace

namespace {

// A scene camera slot on a page: the page draws under that camera's picture, every page after
// it (a dialog with its dimming) over it; without an active camera nothing is split.
TEST_F(UI, SceneCameraSlotPutsLaterPagesOverItsCamera) {
    GameObject* uiCamGo = GameObject::Create("UICamera");
    auto* uiCam = uiCamGo->AddComponent<Camera>();
    GameObject* actorGo = GameObject::Create("ActorCamera");
    auto* actorCam = actorGo->AddComponent<Camera>();
    actorCam->SetDepth(5);
    auto* cv = canvas->GetComponent<Canvas>();
    cv->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    cv->SetWorldCamera(uiCam);
    GameObject* page = Panel("GamePage", canvas->transform(), {0, 0}, {720, 1280});
    page->AddComponent<SceneCameraSlot>()->m_oCamera = Ref<Camera>(actorCam);
    Panel("Dialog", canvas->transform(), {0, 0}, {400, 300});
    // Counts the quads drawn straight after one camera, at four vertices each, and skips empty
    // lists.
    auto quadsAfter = [](UIFrame& frame, const Camera* after) {
        size_t n = 0;
        for (auto& e : frame.entries())
            if (e->after == after && !e->list.empty())
                n += e->list.vertices().size() / 4;
        return n;
    };
    UIFrame frame;
    UISystem::Draw(frame);
    EXPECT_EQ(quadsAfter(frame, uiCam), 1u);     // the page
    EXPECT_EQ(quadsAfter(frame, actorCam), 1u);  // the dialog, over the actor camera's objects
    // Without the actor camera there is nothing to split the page at, so both quads move to the
    // canvas camera.
    actorGo->SetActive(false);
    // The frame object is reused, so the first drawing's entries are cleared before counting
    // again.
    frame.Clear();
    UISystem::Draw(frame);
    EXPECT_EQ(quadsAfter(frame, uiCam), 2u);
    EXPECT_EQ(quadsAfter(frame, actorCam), 0u);
}

}  // namespace

namespace {

// A window wider than the portrait shape shows the portrait layout in a centred band, at every
// size the window is resized to; taps land where the band shows the buttons.
TEST_F(UI, WideWindowsKeepThePortraitLayoutPillarboxed) {
    Screen::SetMaxAspect(720.0f / 1280.0f);
    auto [button, clicks] = MakeButton("Low", canvas->transform(), {0, -560}, {200, 80});
    struct Size {
        int w, h;
        float bandX, bandW;
    };
    // The widest shape allowed is 0.5625. At 1280 x 720 the band is 720 * 0.5625 = 405 wide and
    // starts at (1280 - 405) / 2 = 437.5. At 1000 x 1000 it is 562.5 wide, rounded in the table,
    // hence the tolerance of half a pixel. The last size is narrower than the limit and uses its
    // full width.
    const Size sizes[] = {{1280, 720, 437.5f, 405},
                          {720, 1280, 0, 720},
                          {1000, 1000, 219, 563},
                          {1080, 2340, 0, 1080}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        UISystem::UpdateLayout();
        Rect vp = Screen::viewport();
        EXPECT_NEAR(vp.x, s.bandX, 0.5f);
        EXPECT_NEAR(vp.width, s.bandW, 0.5f);
        Vec2 size = canvas->rectTransform()->sizeDelta();
        EXPECT_NEAR(size.x, 720, 0.5f);
        // The canvas stays 720 wide and takes its height from the band's shape: 1080 x 2340 gives
        // 1560 units.
        EXPECT_NEAR(size.y / size.x, static_cast<float>(s.h) / vp.width, 0.01f);
        Vec2 at = UISystem::ScreenCenter(button->gameObject());
        EXPECT_GT(at.x, vp.x);
        EXPECT_LT(at.x, vp.x + vp.width);
        // Clicks add up over the sizes, so each round compares with its own starting count.
        int before = *clicks;
        Tap(at);
        EXPECT_EQ(*clicks, before + 1);
    }
    // TearDown restores the screen size but not the aspect limit, so it is cleared here.
    Screen::SetMaxAspect(0);
}

}  // namespace

// Short captions (titles, buttons) shrink before they wrap; sentences wrap at their size. The
// line is drawn by width: a wide East Asian character counts as two Latin letters.
TEST_F(UI, ShortCaptionsAreCountedByTheirWidth) {
    GameObject* go = Panel("Caption", canvas->transform(), {0, 0}, {300, 100});
    auto* text = go->AddComponent<Text>();
    struct Case {
        const char* text;
        bool shortCaption;
    };
    // The seven Japanese characters count as 14 Latin letters and still pass as short. The last
    // case has only 12 letters before its newline, yet the text as a whole is not short.
    for (const Case& c :
         {Case{"Play", true}, Case{"Leave this level? You will lose 10 energy.", false},
          Case{"收集栏已满", true}, Case{"スタミナを購入", true},
          Case{"把收集栏中的物品放回场上，继续游戏吗？", false},
          Case{"このレベルをやめますか？進行状況は保存されません。", false},
          Case{"twelve chars\nnewline", false}}) {
        SCOPED_TRACE(c.text);
        // One Text takes each string in turn, so the answer has to follow the current text and not
        // an earlier one.
        text->SetText(c.text);
        EXPECT_EQ(text->isShortCaption(), c.shortCaption);
    }
}

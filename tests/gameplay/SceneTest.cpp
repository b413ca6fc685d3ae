// The level scene: spawning, the guide, walls, the shake, picking with the pointer, and the
// safety of the play area.

#include <gtest/gtest.h>

#include <set>

#include "config/ScriptableLoad.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/GuidePageUI.h"
#include "gameplay/LevelBus.h"
#include "gameplay/LevelWarmup.h"
#include "gameplay/ModelPicker.h"
#include "gameplay/RandomPos.h"
#include "gameplay/ScenePose.h"
#include "tests/gameplay/GameplayFixture.h"

namespace game::testing {
namespace {

using namespace engine;

class SceneTest : public LevelTest {};

TEST(LevelPool, SizesAndSpreads) {
    EXPECT_EQ(GameSceneManager::PoolSize(1), 20);
    EXPECT_EQ(GameSceneManager::PoolSize(10), 20);
    EXPECT_EQ(GameSceneManager::PoolSize(11), 26);
    EXPECT_EQ(GameSceneManager::PoolSize(100), 74);
    EXPECT_FLOAT_EQ(GameSceneManager::Spread(9), 0.2f);
    EXPECT_FLOAT_EQ(GameSceneManager::Spread(10), 0.4f);
    EXPECT_FLOAT_EQ(GameSceneManager::Spread(24), 0.8f);
    EXPECT_FLOAT_EQ(GameSceneManager::Spread(25), 1.0f);
    // Every level of the table fits its pool.
    for (const auto& row : ScriptableLoad::GameLevelData().DataArray)
        EXPECT_LE(row.count, GameSceneManager::PoolSize(row.Id)) << "level " << row.Id;
}

TEST(RandomPosHelpers, CircleUsesPiAsThreePointOneFour) {
    Vec3 p = RandomPos::CirclePos(1, 180, {0, 0, 0});
    EXPECT_FLOAT_EQ(p.x, std::cos(3.14f));
    EXPECT_FLOAT_EQ(p.z, std::sin(3.14f));
    EXPECT_NE(p.z, 0.0f);
}

TEST_F(SceneTest, KindSymbolsShowOnlyWhenTheSettingAsksForThem) {
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        engine::Settings::SetInt(kShowKindSymbolsKey, on);
        GamePageUI* page = StartLevel(12, 1);
        ASSERT_TRUE(page);
        Advance(1.0 / 60);
        ASSERT_FALSE(scene()->m_lModelItems.empty());
        for (const auto& m : scene()->m_lModelItems) {
            Transform* symbol = m->transform()->Find("Model/Symbol");
            ASSERT_NE(symbol, nullptr);
            EXPECT_EQ(symbol->gameObject()->activeSelf(), on == 1);
        }
        DestroyImmediate(page->gameObject());
    }
    engine::Settings::DeleteKey(kShowKindSymbolsKey);
}

TEST_F(SceneTest, KindsAreDrawnWithoutRepeatsFromTheLevelPool) {
    for (int level : {10, 11, 12}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            GamePageUI* page = StartLevel(level, seed);
            ASSERT_TRUE(page);
            int count = ScriptableLoad::GameLevelData().IdDatas().at(level).count;
            std::vector<int> kinds = Kinds();
            EXPECT_EQ(static_cast<int>(kinds.size()), count);
            EXPECT_EQ(scene()->m_lModelItems.size(), static_cast<size_t>(3 * count));
            int pool = GameSceneManager::PoolSize(level);
            for (int id : kinds) {
                EXPECT_LE(id, pool);  // ids are 1-based: row index < pool
                EXPECT_EQ(OfKind(id).size(), 3u);
            }
            // The first ten kinds land within 0.2 x 4 of the centre line, later ones further out.
            for (size_t i = 0; i < scene()->m_lModelItems.size(); ++i) {
                ModelItem* m = scene()->m_lModelItems[i].Get();
                float limit = 4 * GameSceneManager::Spread(static_cast<int>(i / 3)) + 1e-4f;
                EXPECT_LE(std::abs(m->m_v3LocalPosition.x), limit);
            }
            DestroyImmediate(page->gameObject());
        }
    }
}

// Prepared a few templates a frame while the home page shows, a level start reads nothing
// from disk; what the next level needs stays held until another level is asked for.
TEST_F(SceneTest, WarmedLevelStartReadsNoTemplate) {
    LevelWarmup& warmup = LevelWarmup::Instance();
    warmup.Release();
    size_t before = Resources::DiskLoads();
    int frames = 0;
    while (warmup.Step(100, 2)) ++frames;
    EXPECT_TRUE(warmup.Ready(100));
    // The page and the 74 kinds of the pool, two a call.
    EXPECT_GE(frames, 37);
    size_t warmed = Resources::DiskLoads();
    EXPECT_GE(warmed - before, 75u);  // the page and the kinds, at least
    for (int seed : {1, 2}) {
        ASSERT_TRUE(StartLevel(100, static_cast<uint32_t>(seed)));
        EXPECT_EQ(scene()->m_lModelItems.size(), 222u);
        EXPECT_EQ(Resources::DiskLoads(), warmed) << "seed " << seed;
        Destroy(m_oPage->gameObject());
        m_oWorld->RunFrames(1);
    }
    // The neighbouring level shares the pool: only the page and kinds not held are read.
    warmup.Step(95, 1000);
    EXPECT_EQ(Resources::DiskLoads(), warmed);
    warmup.Release();
}

TEST_F(SceneTest, WallsMoveWithTheScreen) {
    GamePageUI* page = StartLevel(3);
    ASSERT_TRUE(page);
    Vec3 top = scene()->m_oAreaTop->localPosition(), left = scene()->m_oAreaLeft->localPosition();
    DestroyImmediate(page->gameObject());
    Screen::SetSize(1080, 2340);
    page = StartLevel(3);
    ASSERT_TRUE(page);
    EXPECT_NEAR(scene()->m_oAreaTop->localPosition().z - top.z, (2340 - 1280) / 1280.0f * 0.035f,
                1e-5f);
    EXPECT_NEAR(left.x - scene()->m_oAreaLeft->localPosition().x, 0.0065f, 1e-5f);
    Vec2 same = GameSceneManager::WallOffsets(720, 1280);
    EXPECT_EQ(same, Vec2(0, 0));
}

TEST_F(SceneTest, FirstLevelIsTheGuide) {
    GamePageUI* page = StartLevel(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(GameSceneManager::m_eGameStat, GUIDE_STAT);
    ASSERT_EQ(scene()->m_lModelItems.size(), 9u);
    for (const auto& m : scene()->m_lModelItems) EXPECT_EQ(m->GetComponent<Rigidbody>(), nullptr);
    GuidePageUI* guide = scene()->m_oGuidePage.Get();
    ASSERT_TRUE(guide && guide->gameObject()->activeInHierarchy());
    EXPECT_EQ(guide->Item(), scene()->m_lModelItems.front().Get());
    EXPECT_EQ(guide->Item()->m_v3LocalPosition, Vec3(-2, 3.2f, 14));
    // The countdown shows but does not count during the guide.
    Advance(3);
    EXPECT_EQ(page->m_fGameTime, 120);
    EXPECT_EQ(page->m_oTimeCountText->text(), "02:00");
    // Props do nothing during the guide.
    int magnifiers = LocalGameData::Instance().m_iMagnifyingPropCount;
    LevelBus::Publish<int>(EventChannel::FindModelItem, 0);  // the page acts only on the message...
    EXPECT_EQ(LocalGameData::Instance().m_iMagnifyingPropCount, magnifiers);
    page->m_lSelectedModels.clear();
    for (const auto& m : scene()->m_lModelItems) m->gameObject()->SetActive(true);
    DestroyImmediate(page->gameObject());

    page = StartLevel(1);
    guide = scene()->m_oGuidePage.Get();
    ASSERT_TRUE(guide);
    Vec3 second = scene()->m_lModelItems[1]->m_v3LocalPosition;
    guide->m_oButton->onClick.Invoke();
    EXPECT_EQ(guide->Item()->m_v3LocalPosition, second);
    guide->m_oButton->onClick.Invoke();
    Ref<GuidePageUI> alive(guide);
    guide->m_oButton->onClick.Invoke();  // the third tap ends it while the object still flies
    EXPECT_EQ(GameSceneManager::m_eGameStat, RUNNING_STAT);
    EXPECT_EQ(scene()->m_lModelItems.size(), 6u);
    m_oWorld->RunFrames(1);
    EXPECT_FALSE(alive);
    Advance(2);
    EXPECT_EQ(page->m_iTotalNumber, 1);
    EXPECT_LT(page->m_fGameTime, 120);
}

TEST_F(SceneTest, ShakePushesEveryBodyAndFreesThePile) {
    GamePageUI* page = StartLevel(12);
    ASSERT_TRUE(page);
    Advance(6);
    std::vector<Vec3> before;
    for (const auto& m : scene()->m_lModelItems) before.push_back(m->transform()->position());
    LevelBus::Publish<int>(EventChannel::ShakeModel, 0);
    Advance(0.2);
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (glm::length(scene()->m_lModelItems[i]->transform()->position() - before[i]) > 0.2f)
            ++moved;
    EXPECT_EQ(moved, static_cast<int>(before.size()));
}

// The scene's and the tray's lists hold handles: an object destroyed by other means is passed
// over by every later walk (the shake, the magnifier, the wall check, the tray's kind test).
TEST_F(SceneTest, ObjectsDestroyedBehindTheListsAreSkipped) {
    GamePageUI* page = StartLevel(12);
    ASSERT_TRUE(page);
    Advance(2);
    int kind = scene()->m_lModelItems.front()->m_iModelNo;
    ModelItem* inTray = OfKind(kind).front();
    Take(inTray);
    Advance(1);
    ASSERT_EQ(page->m_lSelectedModels.size(), 1u);
    DestroyImmediate(inTray->gameObject());
    DestroyImmediate(scene()->m_lModelItems.back()->gameObject());
    size_t listed = scene()->m_lModelItems.size();
    LevelBus::Publish<int>(EventChannel::ShakeModel, 0);
    Advance(1);
    LevelBus::Publish<int>(EventChannel::FindModelItem, 0);
    Advance(2);
    // The gone tray entry matches no kind, so the magnifier takes the first kind on the area:
    // the two left of the kind in the tray, which then make no triple with the gone one.
    EXPECT_EQ(scene()->m_lModelItems.size(), listed - 2);
    EXPECT_EQ(TrayKinds(), (std::vector<int>{-1, kind, kind}));
}

// The play area keeps everything: many objects, shakes, and coarse or fine frames.
TEST_F(SceneTest, NothingLeavesThePlayAreaAtAnyFrameRate) {
    for (double frame : {1.0 / 20.0, 1.0 / 144.0}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        LevelTest::TearDown();
        m_dFrameSeconds = frame;
        LevelTest::SetUp();
        GamePageUI* page = StartLevel(100);
        ASSERT_TRUE(page);
        for (int s = 0; s < 4; ++s) {
            Advance(2.5);
            LevelBus::Publish<int>(EventChannel::ShakeModel, 0);
        }
        Advance(4);
        for (const auto& m : scene()->m_lModelItems) {
            Vec3 p = m->transform()->localPosition();
            EXPECT_GT(p.y, 0) << m->gameObject()->GetName();
            EXPECT_LT(std::abs(p.x), 4.75f) << m->gameObject()->GetName();
            EXPECT_GT(p.z, 4.55f);
            EXPECT_LT(p.z, 17.45f);
        }
    }
}

TEST_F(SceneTest, ClickPicksTheTopmostObjectAndIgnoresDrags) {
    GamePageUI* page = StartLevel(3);
    ASSERT_TRUE(page);
    Advance(4);  // the heap has settled
    auto* picker = scene()->GetComponent<ModelPicker>();
    ASSERT_TRUE(picker);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // The object whose top is highest at the heap's centre column.
    ModelItem* target = scene()->m_lModelItems.front().Get();
    Vec2 at = Vec2(cam->WorldToScreenPoint(target->transform()->position()));
    ModelItem* top = picker->Pick(at);
    ASSERT_TRUE(top);
    // A slide of 11 pixels is a drag, 10 a tap.
    Input::PushPointerDown(0, at, true);
    m_oWorld->RunFrames(1);
    Input::PushPointerMove(0, at + Vec2(11, 0));
    m_oWorld->RunFrames(1);
    Input::PushPointerUp(0, at + Vec2(11, 0));
    m_oWorld->RunFrames(2);
    EXPECT_TRUE(page->m_lSelectedModels.empty());
    Input::PushPointerDown(0, at, true);
    m_oWorld->RunFrames(1);
    Input::PushPointerMove(0, at + Vec2(10, 0));
    m_oWorld->RunFrames(1);
    Input::PushPointerUp(0, at + Vec2(10, 0));
    m_oWorld->RunFrames(2);
    ASSERT_EQ(page->m_lSelectedModels.size(), 1u);
    EXPECT_EQ(page->m_lSelectedModels.front(), top);
    // Hovering highlights what a click would take.
    Advance(1);
    ModelItem* next = scene()->m_lModelItems.front().Get();
    Vec2 hover = Vec2(cam->WorldToScreenPoint(next->transform()->position()));
    Input::PushMouseMove(hover);
    m_oWorld->RunFrames(2);
    ASSERT_TRUE(picker->hovered());
    EXPECT_TRUE(picker->hovered()->highlighted());
    picker->m_bHoverHighlight = false;
    m_oWorld->RunFrames(1);
    EXPECT_FALSE(picker->hovered());
}

// A press that began over the interface, or before the level ran, never takes the object
// under it, even when the interface is gone by the time the finger lifts.
TEST_F(SceneTest, PressesThatBeganElsewhereNeverPick) {
    GamePageUI* page = StartLevel(3);
    ASSERT_TRUE(page);
    Advance(4);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    ModelItem* target = scene()->m_lModelItems.front().Get();
    Vec2 at = Vec2(cam->WorldToScreenPoint(target->transform()->position()));
    ASSERT_TRUE(scene()->GetComponent<ModelPicker>()->Pick(at));
    auto click = [&] {
        Input::PushPointerDown(0, at, true);
        m_oWorld->RunFrames(1);
        Input::PushPointerUp(0, at);
        m_oWorld->RunFrames(2);
    };
    {
        SCOPED_TRACE("a button over the heap that closes itself on click (Play on the home page)");
        GameObject* over = GameObject::CreateUI("Over", m_pCanvas->transform());
        auto* rt = over->rectTransform();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        over->AddComponent<Image>();
        Ref<GameObject> ref(over);
        over->AddComponent<Button>()->onClick.AddListener([ref] {
            if (GameObject* go = ref.Get())
                DestroyImmediate(go);
        });
        click();
        EXPECT_FALSE(ref.Get());
        EXPECT_TRUE(page->m_lSelectedModels.empty());
    }
    {
        SCOPED_TRACE("landed before the level was running");
        GameSceneManager::m_eGameStat = INIT_STAT;
        Input::PushPointerDown(0, at, true);
        m_oWorld->RunFrames(1);
        GameSceneManager::m_eGameStat = RUNNING_STAT;
        m_oWorld->RunFrames(1);
        Input::PushPointerUp(0, at);
        m_oWorld->RunFrames(2);
        EXPECT_TRUE(page->m_lSelectedModels.empty());
    }
    SCOPED_TRACE("a plain tap on the heap takes it");
    click();
    EXPECT_EQ(page->m_lSelectedModels.size(), 1u);
}

// A tap a few pixels off an object's collider (its rim, a gap inside it) still takes it; a tap
// well away from everything takes nothing.
TEST_F(SceneTest, TapsJustOffAnObjectStillTakeIt) {
    GamePageUI* page = StartLevel(3);
    ASSERT_TRUE(page);
    Advance(4);
    // One object alone in a corner of the play area, resting.
    ModelItem* lone = scene()->m_lModelItems.front().Get();
    DestroyImmediate(lone->GetComponent<Rigidbody>());
    lone->transform()->SetLocalPosition({-3.6f, 1, 16});
    Advance(4);  // the camera frames the heap with it
    Camera* cam = Camera::main();
    auto* picker = scene()->GetComponent<ModelPicker>();
    Vec2 centre(cam->WorldToScreenPoint(lone->transform()->position()));
    ASSERT_EQ(picker->Pick(centre), lone);
    // Walk right until the ray leaves its colliders.
    Vec2 edge = centre;
    RaycastHit hit;
    while (edge.x < 720 &&
           Physics::Raycast(cam->ScreenPointToRay(edge), hit, 1000, Physics::kDefaultRaycastLayers,
                            false) &&
           hit.gameObject()->GetComponentInParent<ModelItem>() == lone)
        edge.x += 1;
    EXPECT_EQ(picker->Pick(edge + Vec2(6, 0)), lone);
    EXPECT_EQ(picker->Pick(edge + Vec2(80, 0)), nullptr);
    Input::PushPointerDown(0, edge + Vec2(6, 0), true);
    m_oWorld->RunFrames(1);
    Input::PushPointerUp(0, edge + Vec2(6, 0));
    m_oWorld->RunFrames(2);
    ASSERT_EQ(page->m_lSelectedModels.size(), 1u);
    EXPECT_EQ(page->m_lSelectedModels.front(), lone);
}

// The scene camera frames the heap: whatever the object count, the heap stays inside the band
// between the combo bar and the tray and fills it along one side (or the zoom is at its cap).
TEST_F(SceneTest, HeapFillsThePlayAreaWhateverTheCount) {
    for (int level : {1, 2, 30, 100}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GamePageUI* page = StartLevel(level);
        ASSERT_TRUE(page);
        Advance(5);
        Camera* cam = Camera::main();
        ASSERT_TRUE(cam);
        Rect top =
            UISystem::ScreenRect(page->transform()->Find("Combo")->gameObject()->rectTransform());
        Rect tray = UISystem::ScreenRect(
            page->transform()->Find("Bottom/Tray")->gameObject()->rectTransform());
        auto* framing = cam->GetComponent<SceneCameraSync>();
        ASSERT_TRUE(framing);
        // Object centres, and the heap's extent with the room the framing keeps around them.
        Vec2 mn(1e9f), mx(-1e9f), emn(1e9f), emx(-1e9f);
        for (const auto& m : scene()->m_lModelItems) {
            Vec3 w = m->transform()->position();
            Vec2 p(cam->WorldToScreenPoint(w));
            float r = glm::length(
                Vec2(cam->WorldToScreenPoint(w + cam->transform()->right() * framing->m_fMargin)) -
                p);
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
            emn = glm::min(emn, p - Vec2(r));
            emx = glm::max(emx, p + Vec2(r));
        }
        EXPECT_GT(mn.y, tray.yMax());
        EXPECT_LT(mx.y, top.yMin());
        EXPECT_GT(mn.x, 0);
        EXPECT_LT(mx.x, 720);
        mn = emn;
        mx = emx;
        float fill = std::max((mx.x - mn.x) / 720.0f, (mx.y - mn.y) / (top.yMin() - tray.yMax()));
        if (framing->zoom() < framing->m_fMaxZoom - 0.01f) {
            EXPECT_GT(fill, 0.9f);
        }
        if (level == 30) {
            // Taking objects one after another does not move the view under the finger.
            Vec3 before = cam->transform()->position();
            float size = cam->orthographicSize();
            std::vector<int> kinds = Kinds();
            for (int k = 0; k < 3; ++k) Take(OfKind(kinds[static_cast<size_t>(k)]).front(), 0.5);
            EXPECT_LT(glm::length(cam->transform()->position() - before), 0.01f);
            EXPECT_NEAR(cam->orthographicSize(), size, 0.01f);
        }
        if (level == 1) {
            // The guide's ring stays on its target while the camera frames the heap.
            GuidePageUI* guide = scene()->m_oGuidePage.Get();
            ASSERT_TRUE(guide && guide->Item());
            Vec2 target(cam->WorldToScreenPoint(guide->Item()->transform()->position()));
            Vec2 ring = UISystem::ScreenCenter(guide->m_oContainer->gameObject());
            EXPECT_LT(glm::length(ring - target), 2.0f);
        }
        DestroyImmediate(page->gameObject());
        m_oWorld->RunFrames(1);
    }
}

// Once the heap rests the framing stops for good within a second, so that a still level draws
// a still scene (the renderer keeps an unchanged scene instead of redrawing it).
TEST_F(SceneTest, FramingComesToAStillView) {
    for (uint32_t seed : {3u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GamePageUI* page = StartLevel(100, seed);
        ASSERT_TRUE(page);
        Advance(4);
        Camera* cam = Camera::main();
        ASSERT_TRUE(cam);
        Vec3 pos = cam->transform()->position();
        float size = cam->orthographicSize();
        int still = 0;
        for (int f = 0; f < 60 && still < 30; ++f) {
            m_oWorld->RunFrames(1);
            bool same = cam->transform()->position() == pos && cam->orthographicSize() == size;
            still = same ? still + 1 : 0;
            pos = cam->transform()->position();
            size = cam->orthographicSize();
        }
        EXPECT_EQ(still, 30) << "the view still moves 5 s into the level";
        DestroyImmediate(page->gameObject());
        m_oWorld->RunFrames(1);
    }
}

// The level's cameras count a pixel of the page's layout (720 across) as one pixel when they
// pick stand-ins: a finer screen shows the same picture, and never more coarsely than its own
// pixels.
TEST_F(SceneTest, LevelCamerasCountLayoutPixelsForStandIns) {
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case& c : {Case{720, 1280, 1}, Case{1080, 2340, 1.5f}, Case{480, 854, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        GamePageUI* page = StartLevel(30);
        ASSERT_TRUE(page);
        m_oWorld->RunFrames(2);
        int cameras = 0;
        for (Camera* cam : Camera::allCameras())
            if (cam->GetComponent<SceneCameraSync>()) {
                EXPECT_FLOAT_EQ(cam->lodPixelScale(), c.scale) << cam->gameObject()->GetName();
                ++cameras;
            }
        EXPECT_EQ(cameras, 2) << "the heap's and the tray's";
        DestroyImmediate(page->gameObject());
        m_oWorld->RunFrames(1);
    }
}

// The drop is spread over a few frames, but the first framing already takes in every planned
// copy: the view does not zoom in on the first few dozen and then out as the rest arrive.
TEST_F(SceneTest, FirstFramingTakesInTheWholeDrop) {
    for (int level : {30, 100}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GamePageUI* page = StartLevel(level);
        ASSERT_TRUE(page);
        auto* framing = Camera::main()->GetComponent<SceneCameraSync>();
        ASSERT_TRUE(framing);
        float atDrop = framing->zoom();
        Advance(1);
        EXPECT_NEAR(atDrop, framing->zoom(), 0.1f * framing->zoom());
        DestroyImmediate(page->gameObject());
        m_oWorld->RunFrames(1);
    }
}

// In the tray a flat object shows its face: its thinnest side points along the line of sight
// at every turn of its spin.
TEST_F(SceneTest, FlatObjectsFaceThePlayerInTheTray) {
    GamePageUI* page = StartLevel(100);
    ASSERT_TRUE(page);
    std::vector<ModelItem*> flat;
    std::set<int> kinds;
    for (const auto& m : scene()->m_lModelItems)
        if (m->FlatAxis() != Vec3(0, 1, 0) && kinds.insert(m->m_iModelNo).second && flat.size() < 6)
            flat.push_back(m.Get());
    ASSERT_FALSE(flat.empty()) << "some kinds stand upright and flat";
    for (ModelItem* m : flat) page->SelectModel(m);
    Camera* ui = GameplayHooks::Get().uiCamera();
    ASSERT_TRUE(ui);
    Vec3 view = ui->transform()->forward();
    for (int step = 0; step < 4; ++step) {
        Advance(0.8);
        for (ModelItem* m : flat) {
            Vec3 axis = glm::normalize(m->transform()->rotation() * m->FlatAxis());
            EXPECT_GT(std::abs(glm::dot(axis, view)), 0.99f)
                << "kind " << m->m_iModelNo << " step " << step;
        }
    }
}

TEST_F(SceneTest, TrayFlightTakesDistanceOverForty) {
    GamePageUI* page = StartLevel(3);
    ASSERT_TRUE(page);
    ModelItem* m = scene()->m_lModelItems.front().Get();
    DestroyImmediate(m->GetComponent<Rigidbody>());
    m->transform()->SetPosition({0, 0, 8});
    bool arrived = false;
    m->MoveTo(0, 0, 0, [&] { arrived = true; });
    Advance(0.15);
    EXPECT_FALSE(m->IsSelected);
    EXPECT_FALSE(arrived);
    Advance(0.06);
    EXPECT_TRUE(m->IsSelected);
    EXPECT_TRUE(arrived);
    // Reset puts it back where it started, with its scale and layer, falling again.
    m->transform()->SetLocalScale(Vec3(1.4f));
    m->Reset();
    EXPECT_EQ(m->transform()->localPosition(), m->m_v3LocalPosition);
    EXPECT_EQ(m->transform()->localScale(), m->m_v3LocalScale);
    EXPECT_FALSE(m->IsSelected);
    ASSERT_TRUE(m->GetComponent<Rigidbody>());
    EXPECT_EQ(m->GetComponent<Rigidbody>()->mass(), 5);
    float y = m->transform()->position().y;
    Advance(0.3);
    EXPECT_LT(m->transform()->position().y, y);
}

}  // namespace
}  // namespace game::testing

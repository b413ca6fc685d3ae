/*
 * Runs real levels without a window for the gameplay tests and records what they do. SetUp builds
 * the world, the interface canvas and the recording hooks; StartLevel then opens a page through
 * those hooks, and the remaining helpers read the running scene, the tray and the recordings. The
 * hooks, sound player, focus source, game data and screen size are shared by the whole process, so
 * TearDown puts them back.
 */
#include "tests/gameplay/GameplayFixture.h"

#include <algorithm>
#include <set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GameSounds.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHooks.h"

namespace game::testing {

using namespace engine;

// The frame time is read only here, so a test that wants another rate calls TearDown, changes
// m_dFrameSeconds and calls SetUp again.
void LevelTest::SetUp() {
    engine::testing::World::Options options;
    options.frameSeconds = m_dFrameSeconds;
    m_oWorld = std::make_unique<engine::testing::World>(options);
    Input::Install(m_oWorld->runtime());
    UISystem::Install(m_oWorld->runtime());
    RegisterRenderComponents();
    RegisterUIComponents();
    RegisterPhysicsComponents();
    RegisterGameplayComponents();
    ComponentRegistry::Instance().Add<StubDialog>();
    LocalGameData::SetInstance(LocalGameData::Create());

    // The start scene's interface camera and canvas.
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform()->SetPosition({0, 100, 0});
    camGo->transform()->SetRotation(math::Euler(90, 0, 0));
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(8.889f);
    cam->SetClearFlags(CameraClearFlags::Depth);
    cam->SetCullingMask(1u << 5);
    cam->SetClipPlanes(0.3f, 300);
    m_pCanvas = GameObject::CreateUI("MainCanvas");
    auto* canvas = m_pCanvas->AddComponent<Canvas>();
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(100);
    m_pCanvas->AddComponent<CanvasScaler>();
    UISystem::UpdateLayout();

    // Reset before the loader is copied below, so that the copy is the default one and not a
    // wrapper holding an earlier fixture.
    GameplayHooks::ResetToDefaults();
    auto& hooks = GameplayHooks::Get();
    auto pageLoader = hooks.loadPage;
    hooks.loadPage = [this, pageLoader](const std::string& path, Transform* parent) -> Component* {
        // Counts loads of the real game page too, before the branch.
        ++m_mDialogLoads[path];
        if (path == "Prefabs/GamePage")
            return pageLoader(path, parent);
        // Names the object after the last path part: "Prefabs/Foo" gives "Foo". Without a slash,
        // npos + 1 wraps to 0 and the whole path is kept.
        GameObject* go = GameObject::CreateUI(path.substr(path.rfind('/') + 1), parent);
        go->SetActive(false);
        auto* d = go->AddComponent<StubDialog>();
        d->path = path;
        // Loading a path again replaces the handle, so Dialog() finds the newest stub.
        m_mDialogs[path] = Ref<StubDialog>(d);
        return d;
    };
    hooks.showPage = [](Component* page) {
        if (auto* d = dynamic_cast<StubDialog*>(page))
            ++d->shown;
        page->gameObject()->SetActive(true);
    };
    hooks.report = [this](const std::string& e, const std::string& ev) {
        m_lReports.emplace_back(e, ev);
    };
    hooks.submitTask = [this](const std::string& t) { m_lTasks.push_back(t); };
    GameSounds::SetPlayer([this](std::string_view s) { m_lSounds.emplace_back(s); });
    GamePageUI::SetFocusSource([this] { return m_bFocused; });
}

// The page goes first, while the world and hooks it runs on still exist. The callbacks capture
// this fixture and must not outlive it. The recordings are not cleared, so they carry over when a
// test calls TearDown and SetUp itself.
void LevelTest::TearDown() {
    if (GamePageUI* p = m_oPage.Get())
        DestroyImmediate(p->gameObject());
    GameSounds::SetPlayer({});
    GamePageUI::SetFocusSource({});
    GameplayHooks::ResetToDefaults();
    UISystem::Uninstall();
    m_oWorld.reset();
    LocalGameData::SetInstance(nullptr);
    Screen::SetSize(720, 1280);
}

GamePageUI* LevelTest::StartLevel(int level, uint32_t seed) {
    // The level and both seeds are set before the page loads, so that the drop repeats for the
    // same seed.
    LocalGameData::Instance().m_iGameLevel = level;
    GameSceneManager::SetRandomSeed(seed);
    tweening::SetRandomSeed(seed);
    Component* c = GameplayHooks::Get().loadPage("Prefabs/GamePage", m_pCanvas->transform());
    auto* page = dynamic_cast<GamePageUI*>(c);
    if (!page) {
        ADD_FAILURE() << "the game page template has no GamePageUI";
        return nullptr;
    }
    page->gameObject()->SetActive(true);
    m_oPage = Ref<GamePageUI>(page);
    m_oWorld->RunFrames(1);
    // The drop is spread over a few frames.
    m_oWorld->RunUntil([this] { return !scene() || !scene()->Spawning(); }, 60);
    // The wait's result is not checked: the page is returned even if the bound ran out while
    // objects were still spawning.
    return page;
}

GameSceneManager* LevelTest::scene() const {
    return GameSceneManager::Instance();
}

std::vector<ModelItem*> LevelTest::OfKind(int id) const {
    return scene()->SelectModelItem(id);
}

std::vector<int> LevelTest::Kinds() const {
    std::vector<int> out;
    for (const auto& m : scene()->m_lModelItems)
        if (std::find(out.begin(), out.end(), m->m_iModelNo) == out.end())
            out.push_back(m->m_iModelNo);
    // First appearances set the order: numbers 4, 4, 2, 4 give {4, 2}.
    return out;
}

// With zero seconds no frame runs, and the caller sees the state right after the selection.
void LevelTest::Take(ModelItem* item, double seconds) {
    item->Select();
    if (seconds > 0)
        Advance(seconds);
}

std::vector<int> LevelTest::TrayKinds() const {
    std::vector<int> out;
    // A destroyed entry keeps its slot as -1, so positions still match the tray.
    for (const auto& m : m_oPage->m_lSelectedModels) out.push_back(m ? m->m_iModelNo : -1);
    return out;
}

StubDialog* LevelTest::Dialog(const std::string& path) const {
    auto it = m_mDialogs.find(path);
    // Null means either never loaded or destroyed since.
    return it == m_mDialogs.end() ? nullptr : it->second.Get();
}

int LevelTest::Count(const std::string& sound) const {
    return static_cast<int>(std::count(m_lSounds.begin(), m_lSounds.end(), sound));
}

}  // namespace game::testing

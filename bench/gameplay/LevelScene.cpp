/*
 * Builds a test world with an interface camera and canvas, opens the game page in it and reports
 * how the heap is doing. A caller constructs the scene, calls ShowHome and then Open, and from
 * there steps frames through world() while it polls Spawning and Asleep. The level and its objects
 * live in the game's singletons, not in the scene, so two scenes at once would share them.
 * FrameTimes turns the collected frame times into a median and a maximum.
 */
#include "bench/gameplay/LevelScene.h"

#include <algorithm>

#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/LevelBus.h"
#include "gameplay/LevelWarmup.h"
#include "gameplay/ModelItem.h"

namespace bench {

using namespace engine;

LevelScene::LevelScene() : m_pWorld(std::make_unique<engine::testing::World>()) {
    Input::Install(m_pWorld->runtime());
    UISystem::Install(m_pWorld->runtime());
    RegisterRenderComponents();
    RegisterUIComponents();
    RegisterPhysicsComponents();
    game::RegisterGameplayComponents();
    game::LocalGameData::SetInstance(game::LocalGameData::Create());
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform()->SetPosition({0, 100, 0});
    camGo->transform()->SetRotation(math::Euler(90, 0, 0));
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(8.889f);
    cam->SetClearFlags(CameraClearFlags::Depth);
    cam->SetCullingMask(1u << 5);
    cam->SetClipPlanes(0.3f, 300);
    GameObject* canvasGo = GameObject::CreateUI("MainCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // The canvas plane lies 100 units from the camera, inside the clip range of 0.3 to 300.
    canvas->SetPlaneDistance(100);
    canvasGo->AddComponent<CanvasScaler>();
    m_pCanvas = canvasGo->transform();
    game::GameplayHooks::ResetToDefaults();
}

LevelScene::~LevelScene() {
    // The page goes first, while the world, the interface system and the game data are still
    // there.
    if (m_pPage)
        DestroyImmediate(m_pPage->gameObject());
    game::LevelWarmup::Instance().Release();
    game::GameplayHooks::ResetToDefaults();
    UISystem::Uninstall();
    m_pWorld.reset();
    game::LocalGameData::SetInstance(nullptr);
}

void LevelScene::ShowHome(int level) {
    // The program has read the player's record (the store is open) before the home page shows.
    Settings::HasKey("GameData");
    while (game::LevelWarmup::Instance().Step(level, 2)) m_pWorld->RunFrames(1);
}

void LevelScene::Open(int level, uint32_t seed) {
    // The level and both seeds are set before the page loads, because the drop begins in the frame
    // run below. The same arguments then repeat the same heap.
    game::LocalGameData::Instance().m_iGameLevel = level;
    game::GameSceneManager::SetRandomSeed(seed);
    tweening::SetRandomSeed(seed);
    m_pPage = game::GameplayHooks::Get().loadPage("Prefabs/GamePage", m_pCanvas);
    m_pPage->gameObject()->SetActive(true);
    m_pWorld->RunFrames(1);
}

bool LevelScene::Spawning() const {
    auto* s = game::GameSceneManager::Instance();
    return s && s->Spawning();
}

bool LevelScene::Asleep() const {
    auto* s = game::GameSceneManager::Instance();
    // An empty list counts as awake, or a level that has dropped nothing yet would pass for
    // settled.
    if (!s || s->m_lModelItems.empty())
        return false;
    // Null entries and items without a Rigidbody are skipped and cannot keep the heap awake.
    for (const Ref<game::ModelItem>& m : s->m_lModelItems)
        if (auto* rb = m ? m->GetComponent<Rigidbody>() : nullptr; rb && !rb->IsSleeping())
            return false;
    return true;
}

void LevelScene::Shake() const {
    game::LevelBus::Publish<int>(game::EventChannel::ShakeModel, 0);
}

double FrameTimes::Median() const {
    if (ms.empty())
        return 0;
    // Works on a copy, since nth_element reorders its range and callers read ms.front() as the
    // opening frame. For an even count this takes the upper middle value: 1, 2, 3, 4 gives index
    // 2, so 3.
    std::vector<double> s = ms;
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
    return s[s.size() / 2];
}

double FrameTimes::Worst() const {
    return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

}  // namespace bench

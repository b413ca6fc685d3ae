// One frame of level 100 (every kind, 222 objects) headless, on the real templates: median and
// worst frame, and the physics step apart from the game logic. Frames run from the drop until
// the heap has settled, then through a shake, so the busiest frames are in the sample.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/LevelBus.h"

using namespace engine;
using SteadyClock = std::chrono::steady_clock;

namespace {

SteadyClock::time_point g_tFixedStart;
bool g_bInStep = false;
double g_dPhysics = 0;

// Runs after every other FixedUpdate (added last): the physics step follows it.
class StepProbe : public Component {
    TC_COMPONENT(StepProbe)
protected:
    void FixedUpdate() override {
        g_tFixedStart = SteadyClock::now();
        g_bInStep = true;
    }
};

void BM_Level100Frame(benchmark::State& state) {
    engine::testing::World world;
    Input::Install(world.runtime());
    UISystem::Install(world.runtime());
    RegisterRenderComponents();
    RegisterUIComponents();
    RegisterPhysicsComponents();
    game::RegisterGameplayComponents();
    game::LocalGameData::SetInstance(game::LocalGameData::Create());
    game::LocalGameData::Instance().m_iGameLevel = 100;
    game::GameSceneManager::SetRandomSeed(100);
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform()->SetPosition({0, 100, 0});
    camGo->transform()->SetRotation(math::Euler(90, 0, 0));
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(8.889f);
    GameObject* canvasGo = GameObject::CreateUI("MainCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvasGo->AddComponent<CanvasScaler>();
    game::GameplayHooks::ResetToDefaults();
    Component* page = game::GameplayHooks::Get().loadPage("Prefabs/GamePage", canvasGo->transform());
    page->gameObject()->SetActive(true);
    world.RunFrames(1);
    GameObject::Create("Probe")->AddComponent<StepProbe>();
    world.runtime().AddHook(FramePhase::Physics, [] {
        if (!g_bInStep) return;
        g_dPhysics += std::chrono::duration<double>(SteadyClock::now() - g_tFixedStart).count();
        g_bInStep = false;
    });
    std::vector<double> frames, physics;
    int frame = 0;
    for (auto _ : state) {
        if (frame == 420) game::LevelBus::Publish<int>(game::EventChannel::ShakeModel, 0);
        g_dPhysics = 0;
        auto t0 = SteadyClock::now();
        world.RunFrames(1);
        double dt = std::chrono::duration<double>(SteadyClock::now() - t0).count();
        state.SetIterationTime(dt);
        frames.push_back(dt);
        physics.push_back(g_dPhysics);
        ++frame;
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double total = 0, phys = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        total += frames[i];
        phys += physics[i];
    }
    state.counters["objects"] = static_cast<double>(game::GameSceneManager::Instance()->m_lModelItems.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2] * 1e3;
    state.counters["worst_ms"] = sorted.back() * 1e3;
    state.counters["logic_share"] = total > 0 ? (total - phys) / total : 0;
    state.counters["physics_ms_mean"] = phys / static_cast<double>(frames.size()) * 1e3;
    state.counters["logic_ms_mean"] = (total - phys) / static_cast<double>(frames.size()) * 1e3;
    DestroyImmediate(page->gameObject());
    UISystem::Uninstall();
    game::LocalGameData::SetInstance(nullptr);
}

}  // namespace

BENCHMARK(BM_Level100Frame)->UseManualTime()->Iterations(900)->Unit(benchmark::kMillisecond);

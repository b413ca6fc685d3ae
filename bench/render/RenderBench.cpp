// 222 small lit meshes under a perspective camera plus a full-screen interface of quads and
// text, drawn off-screen at 720 x 1280. Reports frames per second and draw calls.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

void BM_SceneAndInterface(benchmark::State& state) {
    engine::testing::World world;
    // The hooks are left out because the timed loop calls RenderFrame itself.
    RenderSystem render(world.runtime(), {.mode = RenderSystem::Mode::Offscreen,
                                          .width = 720,
                                          .height = 1280,
                                          .installHooks = false});
    if (!render.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>()->SetFieldOfView(50);
    camGo->transform()->SetPosition({0, 14, -12});
    camGo->transform()->LookAt({0, 0, 0});
    const char* kinds[] = {"Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Torus"};
    // Argument 0 turns both on, 1 leaves the interface out and 2 leaves the meshes out.
    const bool meshes = state.range(0) != 2, ui = state.range(0) != 1;
    for (int i = 0; i < (meshes ? 222 : 0); ++i) {
        GameObject* go = GameObject::Create("Item");
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMesh(Mesh::Primitive(kinds[i % 6]));
        // The three channels cycle with periods 7, 5 and 3, so a colour repeats only after 105
        // items.
        r->SetColor(Color(0.3f + (i % 7) * 0.1f, 0.3f + (i % 5) * 0.12f, 0.3f + (i % 3) * 0.2f, 1));
        // Fifteen columns by six rows make a layer of 90, so 222 items fill two layers and put 42
        // in a third. Item 100 is in column 10, row 0, layer 1: x = 2.7, y = 1.2, z = -3.
        go->transform()->SetPosition(
            {(i % 15) * 0.9f - 6.3f, (i / 90) * 0.8f + 0.4f, ((i / 15) % 6) * 1.1f - 3});
        go->transform()->SetEulerAngles({i * 13.0f, i * 7.0f, 0});
        go->transform()->SetLocalScale(Vec3(0.7f));
    }
    auto font = Font::Default("ZH_CN");
    auto button = std::make_shared<Texture2D>(16, 16, Color::White());
    TextSettings st;
    st.fontSize = 26;
    st.size = {200, 40};
    st.alignment = TextAnchor::MiddleCenter;
    // Laid out once and drawn 60 times, so text layout is no part of the frame time. Without a
    // font the label stays empty and the drawer adds no text.
    TextLayout label = font ? font->Layout("开始游戏 Play", st) : TextLayout{};
    // The drawer holds the font, button and label by reference; they outlive the loop below, where
    // the frames are drawn.
    if (ui)
        render.AddUIDrawer([&](UIFrame& f) {
            UIDrawList& l = f.Overlay();
            l.AddRect(nullptr, {0, 1180, 720, 100}, {0, 0, 1, 1}, Color(0.1f, 0.2f, 0.4f, 0.9f));
            l.AddRect(nullptr, {0, 0, 720, 160}, {0, 0, 1, 1}, Color(0.1f, 0.2f, 0.4f, 0.9f));
            // A grid of 60 buttons with a shadow, a face and a label each.
            for (int i = 0; i < 60; ++i) {
                // Three columns and twenty rows: the last button ends at x = 700 and y = 1152,
                // between the two bars, which cover y 0 to 160 and 1180 to 1280.
                Rect r{20 + (i % 3) * 230.0f, 200 + (i / 3) * 48.0f, 220, 40};
                l.AddRect(button.get(), {r.x + 3, r.y - 3, r.width, r.height}, {0, 0, 1, 1},
                          Color(0, 0, 0, 0.3f));
                l.AddRect(button.get(), r, {0, 0, 1, 1}, Color(1, 0.8f, 0.3f, 0.85f));
            }
            // The labels follow in a loop of their own, after every rectangle, so they lie on top.
            // Each 200 wide label starts 10 in from its 220 wide button, which centres it.
            if (font)
                for (int i = 0; i < 60; ++i)
                    l.AddText(*font, label, {30 + (i % 3) * 230.0f, 200 + (i / 3) * 48.0f},
                              Color::White());
        });
    for (auto _ : state) {
        render.RenderFrame(true);
        // Waits until the drawing is done; otherwise a pass could end with its work still queued
        // and the rate would come out too high.
        glFinish();
    }
    // kIsRate divides the passes by the elapsed time, which UseRealTime makes wall time.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // These counts are those of the last frame drawn, not sums over the run.
    state.counters["draw_calls"] = render.stats().drawCalls;
    state.counters["ui_draw_calls"] = render.stats().uiDrawCalls;
    state.counters["meshes"] = render.stats().meshes;
}
// Argument: 0 both, 1 meshes only, 2 interface only.
BENCHMARK(BM_SceneAndInterface)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

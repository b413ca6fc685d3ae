// Level 100 drawn as the program draws it (heap, tray and interface) into an off-screen
// framebuffer of the window's size, from the level start through the settling heap to the
// heap at rest: frames per second in each phase and the longest frame of the start. The idle
// case runs in a real window (under a display only), where unchanged frames are skipped, and
// reports the share of a core it costs at 60 frames a second.
//
// TC_BENCH_SHOTS=DIR saves the frame a second into the level and the last frame at rest as
// PNG files, so that a speed change can be checked for how the level looks (same seed, same
// heap).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/gameplay/LevelScene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using SteadyClock = std::chrono::steady_clock;

namespace {

double Ms(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Saves the last drawn frame as DIR/level100-WxH-NAME.png when TC_BENCH_SHOTS names DIR.
void SaveShot(RenderSystem& render, const char* name) {
    const char* dir = std::getenv("TC_BENCH_SHOTS");
    if (!dir || !*dir)
        return;
    auto px = render.ReadPixels();
    std::filesystem::create_directories(dir);
    std::string file = std::string(dir) + "/level100-" + std::to_string(render.pixelWidth()) + "x" +
                       std::to_string(render.pixelHeight()) + "-" + name + ".png";
    if (px)
        px->SavePNG(file);
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Arguments: width, height.
void BM_Level100Window(benchmark::State& state) {
    for (auto _ : state) {
        bench::LevelScene level;
        RenderSystem::Options o;
        o.mode = RenderSystem::Mode::Offscreen;
        o.width = static_cast<int>(state.range(0));
        o.height = static_cast<int>(state.range(1));
        RenderSystem render(level.world().runtime(), o);
        if (!render.ok()) {
            state.SkipWithError("no GL context");
            return;
        }
        bench::FrameTimes start, settling, rest, mainCpu;
        level.ShowHome(100);
        // The home page's frames were shown (a window presents each one) before Play.
        glFinish();
        auto t0 = SteadyClock::now();
        level.Open(100, 100);
        glFinish();
        start.Add(Ms(t0, SteadyClock::now()));
        double settlingMs = 0, restMs = 0;
        int restFrames = 0, keptFrames = 0;
        long settlingTriangles = 0;
        for (int f = 1; f < 10 * 60 && restFrames < 120; ++f) {
            bool starting = level.Spawning(), asleep = level.Asleep();
            double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            t0 = SteadyClock::now();
            level.world().RunFrames(1);
            glFinish();
            double ms = Ms(t0, SteadyClock::now());
            if (f == 60) {
                SaveShot(render, "settling");
                settlingTriangles = render.stats().triangles;
            }
            if (!starting)
                mainCpu.Add((CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) * 1e3);
            if (starting)
                start.Add(ms);
            if (asleep) {
                keptFrames += render.stats().keptCameras > 0 ? 1 : 0;
                rest.Add(ms);
                restMs += ms;
                ++restFrames;
            } else {
                settling.Add(ms);
                settlingMs += ms;
            }
        }
        SaveShot(render, "rest");
        state.SetIterationTime((settlingMs + restMs) / 1e3);
        state.counters["fps_settling"] =
            settlingMs > 0 ? 1e3 * static_cast<double>(settling.ms.size()) / settlingMs : 0;
        state.counters["fps_rest"] = restMs > 0 ? 1e3 * restFrames / restMs : 0;
        // Frames at rest whose scene came from the kept layer (only the interface drawn).
        state.counters["rest_kept_frames"] = keptFrames;
        state.counters["rest_frames"] = restFrames;
        state.counters["settling_worst_ms"] = settling.Worst();
        // The drawing thread's own time per frame: what a frame takes when the rasteriser's
        // threads find free cores (a busy machine stretches the wall time well beyond it).
        state.counters["main_thread_ms"] = mainCpu.Median();
        state.counters["start_worst_ms"] = start.Worst();
        state.counters["open_ms"] = start.ms.front();
        state.counters["start_frames"] = static_cast<double>(start.ms.size());
        state.counters["triangles_k"] = static_cast<double>(render.stats().triangles) / 1e3;
        // What the heap costs to draw a second into the level (the last frame's count above is
        // that of a kept scene at rest).
        state.counters["settling_triangles_k"] = static_cast<double>(settlingTriangles) / 1e3;
        state.counters["draw_calls"] = render.stats().drawCalls;
        state.counters["meshes"] = render.stats().meshes;
    }
}

// The heap at rest in a window: what a second of an idle level costs.
void BM_Level100Idle(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        bench::LevelScene level;
        RenderSystem::Options o;
        o.mode = RenderSystem::Mode::Window;
        o.vsync = false;
        RenderSystem render(level.world().runtime(), o);
        if (!render.ok()) {
            state.SkipWithError("no GL context");
            return;
        }
        level.ShowHome(100);
        level.Open(100, 100);
        for (int f = 0; f < 15 * 60 && !level.Asleep(); ++f) level.world().RunFrames(1);
        // The level's opening moves (the camera finding its frame) end before it is idle.
        level.world().RunFrames(5 * 60);
        int drawnBefore = render.stats().framesDrawn;
        double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        auto t0 = SteadyClock::now();
        const int frames = 5 * 60;
        for (int f = 0; f < frames; ++f) level.world().RunFrames(1);
        glFinish();
        double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        state.SetIterationTime(Ms(t0, SteadyClock::now()) / 1e3);
        // At 60 frames a second those frames take 5 s of the player's time.
        state.counters["core_percent"] = cpu / (frames / 60.0) * 100;
        state.counters["frames_drawn"] = render.stats().framesDrawn - drawnBefore;
        state.counters["asleep"] = level.Asleep() ? 1 : 0;
    }
}

}  // namespace

BENCHMARK(BM_Level100Window)
    ->Args({720, 1280})
    ->Args({1080, 2340})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level100Idle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

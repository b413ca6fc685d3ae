// The game program: opens the window, or runs headless for tests, bots and benchmarks.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay/AutoPlay.h"
#include "app/main/GeometryView.h"
#include "app/shell/DevLaunch.h"
#include "app/shell/StartScene.h"
#include "config/Localization.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Camera.h"
#include "engine/render/DemoScene.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShotScript.h"
#include "engine/ui/UISystem.h"
#include "framework/async/Executors.h"
#include "gameplay/GameplayComponents.h"
#include "native/NativeUiHooks.h"
#include "native/SimulatedHost.h"
#include "net/EntryNetwork.h"
#include "ui/pages/home/HomePageUI.h"

#ifndef TC_VERSION
#define TC_VERSION "0.0.0"
#endif

namespace {

// Until the game's pages draw something, the window shows the demo picture.
void ShowDemoIfEmpty(engine::Runtime& runtime, engine::RenderSystem& render, bool force) {
    runtime.Frame(0);
    if (!force && !engine::Camera::allCameras().empty())
        return;
    engine::demo::BuildDemoScene();
    engine::demo::AddDemoText(render);
}

// A window needs a display server; SDL would otherwise fall back to a driver that shows nothing.
bool HaveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver)
        return std::string(driver) != "offscreen" && std::string(driver) != "dummy";
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    return false;
}

void SayNoWindow(const char* why) {
    std::fprintf(stderr,
                 "tidycrown: %s, so no window can open. Use --headless to run without a window, or "
                 "--shot out.png for an off-screen picture.\n",
                 why);
}

// Option checks: a value that cannot work is a clear error before anything starts.
const CLI::Validator kFolderOrNew(
    [](std::string& path) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec))
            return path + " exists and is not a folder";
        return std::string();
    },
    "DIR");
const CLI::Validator kHttpUrl(
    [](std::string& url) {
        std::string why;
        return engine::net::IsHttpUrl(url, &why) ? std::string() : why;
    },
    "URL");

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"TidyCrown - clear the heap, three of a kind at a time"};
    cli.set_version_flag("--version", std::string("tidycrown ") + TC_VERSION);
    bool headless = false;
    bool demo = false;
    std::string dataDir;
    std::string shot;
    std::string script;
    int frames = -1;
    int width = 720, height = 1280;
    cli.add_flag("--headless", headless, "Run without a window or GPU");
    cli.add_option("--data-dir", dataDir, "Folder for the settings store and saved files")
        ->check(kFolderOrNew);
    cli.add_option("--frames", frames, "Run this many frames, then exit")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    auto* shotOption =
        cli.add_option("--shot", shot, "Render off-screen, save a PNG to this path and exit");
    cli.add_option("--script", script,
                   "JSON list of steps to run before the shot (waits, taps, keys)")
        ->needs(shotOption);
    cli.add_option("--width", width, "Window or shot width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", height, "Window or shot height in pixels")
        ->check(CLI::Range(64, 8192));
    cli.add_flag("--demo", demo, "Show the demo scene instead of the game");
    std::string scene;
    cli.add_option("--scene", scene, "Open a tool scene instead of the game (geometry)")
        ->check(CLI::IsMember({"geometry"}));
    std::string lang;
    cli.add_option("--lang", lang, "Interface language for this run: EN_US, ZH_CN, JA_JP or ZH_TW")
        ->check(CLI::IsMember({"EN_US", "ZH_CN", "JA_JP", "ZH_TW"}));
    std::string devServer;
    cli.add_option("--dev-server-url", devServer,
                   "Send the login, attribution, task and log requests to this development server "
                   "(http://127.0.0.1:PORT)")
        ->check(kHttpUrl);
    std::string simHost;
    cli.add_option("--simulate-host", simHost,
                   "Answer native calls with a simulated host: "
                   "complete|skip|noshow|silent[,delay=S,os=android|ios,...]");
    int level = 0;
    cli.add_option(
           "--level", level,
           "Developer: start level N at once on a fresh record (in a throwaway data folder unless "
           "--data-dir names one)")
        ->check(CLI::Range(1, 100));
    bool developer = false;
    cli.add_flag("--developer", developer,
                 "Turn the developer setting on in the data folder: the home page's Y key opens "
                 "the test page");
    int autoplay = 0;
    auto* autoplayOption =
        cli.add_option("--autoplay", autoplay,
                       "Headless: the bot plays N levels from the current record")
            ->check(CLI::Range(1, 100000));
    uint32_t seed = 1;
    cli.add_option("--seed", seed,
                   "Seed of the game's random numbers for --autoplay (a run replays with it)");
    int misplay = 0;
    cli.add_option("--misplay", misplay,
                   "Percent of the bot's taps that go to any object in sight (soaks)")
        ->check(CLI::Range(0, 100))
        ->needs(autoplayOption);
    std::string pace = "quick";
    cli.add_option("--pace", pace,
                   "How fast the bot taps: quick (every 0.25 s) or person (a tap a second, longer "
                   "before starting a new kind)")
        ->check(CLI::IsMember({"quick", "person"}))
        ->needs(autoplayOption);
    bool noProps = false;
    cli.add_flag("--no-props", noProps, "The bot uses no props")->needs(autoplayOption);
    std::string memoryLog;
    cli.add_option("--memory-log", memoryLog,
                   "Append the process's memory figures after each level to FILE (soaks)")
        ->needs(autoplayOption);
    std::string recordRun;
    cli.add_option("--record", recordRun,
                   "Write the bot's run (seed, start record, every input with its frame) to FILE")
        ->needs(autoplayOption);
    std::string replayRun;
    auto* replayOption =
        cli.add_option("--replay", replayRun, "Headless: play back a recorded run frame for frame")
            ->check(CLI::ExistingFile);
    replayOption->excludes(autoplayOption);
    CLI11_PARSE(cli, argc, argv);
    const bool bot = autoplay > 0 || !replayRun.empty();
    if (bot)
        headless = true;

    if (!headless && shot.empty() && !HaveDisplay()) {
        SayNoWindow("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
        return 1;
    }
    std::filesystem::path throwaway;
    // A replay starts from the record it carries, in a throwaway folder unless one is named.
    if ((level > 0 || !replayRun.empty()) && dataDir.empty()) {
        char pattern[] = "/tmp/tidycrown-level-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            throwaway = dataDir = made;
    }
    if (!dataDir.empty())
        engine::Paths::SetDataDir(dataDir);
    engine::Settings::OpenDefault();
    // Without a named server the desktop game sends nothing: events wait in the bounded queue.
    if (devServer.empty())
        devServer = engine::Settings::GetString(tc::EntryNetwork::kDevServerUrlKey, "");
    if (devServer.empty())
        tc::EntryNetwork::StayOffline();
    if (!dataDir.empty() && !engine::Settings::IsOpen()) {
        std::fprintf(stderr, "--data-dir: the settings store cannot be kept in %s\n",
                     dataDir.c_str());
        return 2;
    }
    if (developer)
        engine::Settings::SetInt(game::HomePageUI::kDeveloperSettingKey, 1);
    if (!devServer.empty()) {
        try {
            tc::EntryNetwork::UseDevServer(devServer);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "--dev-server-url: %s\n", e.what());
            engine::Settings::Close();
            return 2;
        }
    }
    engine::RegisterRenderComponents();
    engine::RegisterAudioComponents();

    engine::Runtime runtime(engine::Runtime::Options{.headless = headless});
    engine::Input::Install(runtime);
    std::unique_ptr<tc::autoplay::AutoPlay> player;
    if (bot) {
        player = std::make_unique<tc::autoplay::AutoPlay>(
            runtime, tc::autoplay::AutoPlay::Options{
                         .levels = autoplay,
                         .seed = seed,
                         .recordFile = recordRun,
                         .replayFile = replayRun,
                         .videos = !simHost.empty(),
                         .hostMode = simHost,
                         .misplayPercent = misplay,
                         .pace = pace == "person" ? tc::autoplay::AutoPlay::Pace::Person
                                                  : tc::autoplay::AutoPlay::Pace::Quick,
                         .props = !noProps,
                         .memoryLog = memoryLog});
        try {
            player->Prepare();
            if (!replayRun.empty())
                simHost = player->run().host;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "--replay: %s\n", e.what());
            engine::Settings::Close();
            return 2;
        }
    }
    std::unique_ptr<tc::SimulatedHost> host;
    // "random[,options]" (bot runs): the videos of each level are answered in a way drawn anew.
    const bool randomVideos = player && (simHost == "random" || simHost.rfind("random,", 0) == 0);
    try {
        host = simHost.empty() ? tc::SimulatedHost::FromSetting()
                               : std::make_unique<tc::SimulatedHost>(tc::SimHostConfig::FromMode(
                                     randomVideos ? "complete" + simHost.substr(6) : simHost));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "--simulate-host: %s\n", e.what());
        engine::Settings::Close();
        return 2;
    }
    if (player && host) {
        // The simulated device has the window's screen, so that its banners fit the dialogs
        // they are placed under, as on a phone.
        tc::SimHostConfig& device = host->config();
        if (device.m_iScreenWidth > 0) {
            device.m_iBannerWidth =
                device.m_iBannerWidth * engine::Screen::width() / device.m_iScreenWidth;
            device.m_iBannerHeight =
                device.m_iBannerHeight * engine::Screen::width() / device.m_iScreenWidth;
        }
        device.m_iScreenWidth = engine::Screen::width();
        device.m_iScreenHeight = engine::Screen::height();
    }
    if (randomVideos && host) {
        auto draw = [&host, random = std::mt19937(player->run().seed)]() mutable {
            const tc::VideoOutcome outcomes[] = {
                tc::VideoOutcome::Completed, tc::VideoOutcome::Skipped, tc::VideoOutcome::NotShown,
                tc::VideoOutcome::NeverAnswered};
            host->config().m_eVideo = outcomes[random() % 4];
        };
        draw();
        player->SetOnLevel([draw](const tc::autoplay::LevelResult&) mutable { draw(); });
    }
    if (scene == "geometry") {
        tc::app::ShowGeometryScene(runtime);
    } else if (!demo) {
        // The game is laid out upright: a wider window shows it pillarboxed.
        engine::Screen::SetMaxAspect(720.0f / 1280.0f);
        engine::UISystem::Install(runtime);
        try {
            tc::app::RegisterAllComponents();
            game::RegisterGameplayComponents();
            if (level > 0)
                tc::app::StartLevelAtLaunch(runtime, level);
            tc::app::LaunchStartScene(runtime);
            // The simulated host draws no toasts: the game shows those it is sent.
            if (host)
                tc::NativeUiHooks::Instance().m_bHostDrawsToasts = false;
            if (!lang.empty()) {
                const std::vector<std::string> codes = {"EN_US", "ZH_CN", "JA_JP", "ZH_TW"};
                config::SelectLanguage(
                    static_cast<int>(std::find(codes.begin(), codes.end(), lang) - codes.begin()));
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            engine::Settings::Close();
            return 2;
        }
    }
    engine::log::Info("TidyCrown {} started ({})", TC_VERSION,
                      headless        ? "headless"
                      : !shot.empty() ? "shot"
                                      : "window");

    int status = 0;
    if (player) {
        status = player->Run();
    } else if (headless) {
        // Without a window there is nothing to wait for: frames run back to back on virtual time.
        int n = frames >= 0 ? frames : 1;
        for (int i = 0; i < n && !runtime.QuitRequested(); ++i) runtime.Frame(1.0 / 60.0);
    } else if (!shot.empty()) {
        engine::ShotScript steps;
        engine::ShotScript::SetObjectResolver(tc::autoplay::TapPointOfKind);
        try {
            if (!script.empty())
                steps = engine::ShotScript::LoadFile(script);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            engine::Settings::Close();
            return 2;
        }
        engine::Audio::Open();
        engine::RenderSystem render(
            runtime,
            {.mode = engine::RenderSystem::Mode::Offscreen, .width = width, .height = height});
        if (!render.ok()) {
            status = 1;
        } else {
            ShowDemoIfEmpty(runtime, render, demo);
            if (!steps.Run(runtime))
                status = 3;
            for (int i = 0; i < 2; ++i) runtime.Frame(1.0 / 60.0);
            if (!render.SaveScreenshot(shot)) {
                engine::log::Error("Could not write the shot to {}", shot);
                status = 1;
            }
        }
        engine::Audio::Close();
    } else {
        engine::Audio::Open();
        engine::RenderSystem render(
            runtime,
            {.mode = engine::RenderSystem::Mode::Window, .width = width, .height = height});
        if (!render.ok()) {
            SayNoWindow("the display could not open an OpenGL window");
            engine::Settings::Close();
            return 1;
        }
        ShowDemoIfEmpty(runtime, render, demo);
        using clock = std::chrono::steady_clock;
        const auto frameTime = std::chrono::microseconds(16667);
        auto last = clock::now();
        for (int i = 0; (frames < 0 || i < frames) && !runtime.QuitRequested(); ++i) {
            auto now = clock::now();
            runtime.Frame(std::chrono::duration<double>(now - last).count());
            last = now;
            // Frame cap: sleep in the event wait so input still wakes the loop at once.
            auto left = std::chrono::duration<double>(now + frameTime - clock::now()).count();
            if (left > 0)
                render.WaitEvents(left);
        }
        engine::Audio::Close();
    }
    async::Executors::Dispose();
    host.reset();
    engine::Settings::Close();
    if (!throwaway.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(throwaway, ec);
    }
    return status;
}

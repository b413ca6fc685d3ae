// The game program: opens the window, or runs headless for tests, bots and benchmarks.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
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

// The program's options, as given on the command line.
struct Options {
    bool headless = false;
    bool demo = false;
    std::string dataDir;
    std::string shot;
    std::string script;
    int frames = -1;
    int width = 720, height = 1280;
    std::string scene;
    std::string lang;
    std::string devServer;
    std::string simHost;
    int level = 0;
    bool developer = false;
    int autoplay = 0;
    uint32_t seed = 1;
    int misplay = 0;
    std::string pace = "quick";
    bool noProps = false;
    std::string memoryLog;
    std::string recordRun;
    std::string replayRun;

    bool Bot() const { return autoplay > 0 || !replayRun.empty(); }
};

// A step that may end the program: the exit status to leave with at once (the step has closed
// what must be closed), or nothing to go on.
using Exit = std::optional<int>;

Exit CloseAndExit(int status) {
    engine::Settings::Close();
    return status;
}

void AddOptions(CLI::App& cli, Options& o) {
    cli.set_version_flag("--version", std::string("tidycrown ") + TC_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window or GPU");
    cli.add_option("--data-dir", o.dataDir, "Folder for the settings store and saved files")
        ->check(kFolderOrNew);
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    auto* shotOption =
        cli.add_option("--shot", o.shot, "Render off-screen, save a PNG to this path and exit");
    cli.add_option("--script", o.script,
                   "JSON list of steps to run before the shot (waits, taps, keys)")
        ->needs(shotOption);
    cli.add_option("--width", o.width, "Window or shot width in pixels")
        ->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window or shot height in pixels")
        ->check(CLI::Range(64, 8192));
    cli.add_flag("--demo", o.demo, "Show the demo scene instead of the game");
    cli.add_option("--scene", o.scene, "Open a tool scene instead of the game (geometry)")
        ->check(CLI::IsMember({"geometry"}));
    cli.add_option("--lang", o.lang,
                   "Interface language for this run: EN_US, ZH_CN, JA_JP or ZH_TW")
        ->check(CLI::IsMember({"EN_US", "ZH_CN", "JA_JP", "ZH_TW"}));
    cli.add_option("--dev-server-url", o.devServer,
                   "Send the login, attribution, task and log requests to this development server "
                   "(http://127.0.0.1:PORT)")
        ->check(kHttpUrl);
    cli.add_option("--simulate-host", o.simHost,
                   "Answer native calls with a simulated host: "
                   "complete|skip|noshow|silent[,delay=S,os=android|ios,...]");
    cli.add_option(
           "--level", o.level,
           "Developer: start level N at once on a fresh record (in a throwaway data folder unless "
           "--data-dir names one)")
        ->check(CLI::Range(1, 100));
    cli.add_flag("--developer", o.developer,
                 "Turn the developer setting on in the data folder: the home page's Y key opens "
                 "the test page");
    auto* autoplayOption =
        cli.add_option("--autoplay", o.autoplay,
                       "Headless: the bot plays N levels from the current record")
            ->check(CLI::Range(1, 100000));
    cli.add_option("--seed", o.seed,
                   "Seed of the game's random numbers for --autoplay (a run replays with it)");
    cli.add_option("--misplay", o.misplay,
                   "Percent of the bot's taps that go to any object in sight (soaks)")
        ->check(CLI::Range(0, 100))
        ->needs(autoplayOption);
    cli.add_option("--pace", o.pace,
                   "How fast the bot taps: quick (every 0.25 s) or person (a tap a second, longer "
                   "before starting a new kind)")
        ->check(CLI::IsMember({"quick", "person"}))
        ->needs(autoplayOption);
    cli.add_flag("--no-props", o.noProps, "The bot uses no props")->needs(autoplayOption);
    cli.add_option("--memory-log", o.memoryLog,
                   "Append the process's memory figures after each level to FILE (soaks)")
        ->needs(autoplayOption);
    cli.add_option("--record", o.recordRun,
                   "Write the bot's run (seed, start record, every input with its frame) to FILE")
        ->needs(autoplayOption);
    auto* replayOption = cli.add_option("--replay", o.replayRun,
                                        "Headless: play back a recorded run frame for frame")
                             ->check(CLI::ExistingFile);
    replayOption->excludes(autoplayOption);
}

// The data folder and its settings store, then the server the run talks to (none unless one
// is named). `throwaway` is a folder made for this run, removed on the way out.
Exit OpenStore(Options& o, std::filesystem::path& throwaway) {
    // A replay starts from the record it carries, in a throwaway folder unless one is named.
    if ((o.level > 0 || !o.replayRun.empty()) && o.dataDir.empty()) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tidycrown-level-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data()))
            throwaway = o.dataDir = made;
    }
    if (!o.dataDir.empty())
        engine::Paths::SetDataDir(o.dataDir);
    engine::Settings::OpenDefault();
    // Without a named server the desktop game sends nothing: events wait in the bounded queue.
    if (o.devServer.empty())
        o.devServer = engine::Settings::GetString(game::net::EntryNetwork::kDevServerUrlKey, "");
    if (o.devServer.empty())
        game::net::EntryNetwork::StayOffline();
    if (!o.dataDir.empty() && !engine::Settings::IsOpen()) {
        std::fprintf(stderr, "--data-dir: the settings store cannot be kept in %s\n",
                     o.dataDir.c_str());
        return 2;
    }
    if (o.developer)
        engine::Settings::SetInt(game::HomePageUI::kDeveloperSettingKey, 1);
    if (!o.devServer.empty()) {
        try {
            game::net::EntryNetwork::UseDevServer(o.devServer);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "--dev-server-url: %s\n", e.what());
            return CloseAndExit(2);
        }
    }
    return std::nullopt;
}

// The bot of --autoplay and --replay; a replay names the host mode it was recorded with.
Exit PrepareBot(engine::Runtime& runtime, Options& o,
                std::unique_ptr<game::autoplay::AutoPlay>& player) {
    using game::autoplay::AutoPlay;
    player = std::make_unique<AutoPlay>(
        runtime, AutoPlay::Options{
                     .levels = o.autoplay,
                     .seed = o.seed,
                     .recordFile = o.recordRun,
                     .replayFile = o.replayRun,
                     .videos = !o.simHost.empty(),
                     .hostMode = o.simHost,
                     .misplayPercent = o.misplay,
                     .pace = o.pace == "person" ? AutoPlay::Pace::Person : AutoPlay::Pace::Quick,
                     .props = !o.noProps,
                     .memoryLog = o.memoryLog});
    try {
        player->Prepare();
        if (!o.replayRun.empty())
            o.simHost = player->run().host;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "--replay: %s\n", e.what());
        return CloseAndExit(2);
    }
    return std::nullopt;
}

// The simulated host, if a mode or the setting names one. For the bot its device has the
// window's screen, and "random[,options]" answers the videos of each level in a way drawn anew.
Exit StartHost(const Options& o, game::autoplay::AutoPlay* player,
               std::unique_ptr<game::native::SimulatedHost>& host) {
    const bool randomVideos =
        player && (o.simHost == "random" || o.simHost.rfind("random,", 0) == 0);
    try {
        host = o.simHost.empty()
                   ? game::native::SimulatedHost::FromSetting()
                   : std::make_unique<game::native::SimulatedHost>(
                         game::native::SimHostConfig::FromMode(
                             randomVideos ? "complete" + o.simHost.substr(6) : o.simHost));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "--simulate-host: %s\n", e.what());
        return CloseAndExit(2);
    }
    if (player && host) {
        // The simulated device has the window's screen, so that its banners fit the dialogs
        // they are placed under, as on a phone.
        game::native::SimHostConfig& device = host->config();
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
            const game::native::VideoOutcome outcomes[] = {
                game::native::VideoOutcome::Completed, game::native::VideoOutcome::Skipped,
                game::native::VideoOutcome::NotShown, game::native::VideoOutcome::NeverAnswered};
            host->config().m_eVideo = outcomes[random() % 4];
        };
        draw();
        player->SetOnLevel([draw](const game::autoplay::LevelResult&) mutable { draw(); });
    }
    return std::nullopt;
}

// What the run shows: a tool scene, the demo (nothing to make) or the game from its start
// scene, in the language asked for.
Exit OpenFirstScene(engine::Runtime& runtime, const Options& o, bool simulatedHost) {
    if (o.scene == "geometry") {
        game::app::ShowGeometryScene(runtime);
        return std::nullopt;
    }
    if (o.demo)
        return std::nullopt;
    // The game is laid out upright: a wider window shows it pillarboxed.
    engine::Screen::SetMaxAspect(720.0f / 1280.0f);
    engine::UISystem::Install(runtime);
    try {
        game::app::RegisterAllComponents();
        game::RegisterGameplayComponents();
        if (o.level > 0)
            game::app::StartLevelAtLaunch(runtime, o.level);
        game::app::LaunchStartScene(runtime);
        // The simulated host draws no toasts: the game shows those it is sent.
        if (simulatedHost)
            game::native::NativeUiHooks::Instance().m_bHostDrawsToasts = false;
        if (!o.lang.empty()) {
            const std::vector<std::string> codes = {"EN_US", "ZH_CN", "JA_JP", "ZH_TW"};
            game::SelectLanguage(
                static_cast<int>(std::find(codes.begin(), codes.end(), o.lang) - codes.begin()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return CloseAndExit(2);
    }
    return std::nullopt;
}

// Without a window there is nothing to wait for: frames run back to back on virtual time.
void RunHeadless(engine::Runtime& runtime, int frames) {
    int n = frames >= 0 ? frames : 1;
    for (int i = 0; i < n && !runtime.QuitRequested(); ++i) runtime.Frame(1.0 / 60.0);
}

Exit LoadShotScript(const std::string& script, engine::ShotScript& steps) {
    try {
        if (!script.empty())
            steps = engine::ShotScript::LoadFile(script);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return CloseAndExit(2);
    }
    return std::nullopt;
}

// An off-screen picture after the script's steps: 1 if it cannot be drawn or written, 3 if a
// step failed.
int RunShot(engine::Runtime& runtime, const Options& o, engine::ShotScript& steps) {
    int status = 0;
    engine::ShotScript::SetObjectResolver(game::autoplay::TapPointOfKind);
    engine::Audio::Open();
    engine::RenderSystem render(
        runtime,
        {.mode = engine::RenderSystem::Mode::Offscreen, .width = o.width, .height = o.height});
    if (!render.ok()) {
        status = 1;
    } else {
        ShowDemoIfEmpty(runtime, render, o.demo);
        if (!steps.Run(runtime))
            status = 3;
        for (int i = 0; i < 2; ++i) runtime.Frame(1.0 / 60.0);
        if (!render.SaveScreenshot(o.shot)) {
            engine::log::Error("Could not write the shot to {}", o.shot);
            status = 1;
        }
    }
    engine::Audio::Close();
    return status;
}

// The window's frame loop, capped at 60 frames a second, until the game asks to quit (or
// --frames have run).
Exit RunWindow(engine::Runtime& runtime, const Options& o) {
    engine::Audio::Open();
    engine::RenderSystem render(
        runtime,
        {.mode = engine::RenderSystem::Mode::Window, .width = o.width, .height = o.height});
    if (!render.ok()) {
        SayNoWindow("the display could not open an OpenGL window");
        return CloseAndExit(1);
    }
    ShowDemoIfEmpty(runtime, render, o.demo);
    using clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::microseconds(16667);
    auto last = clock::now();
    for (int i = 0; (o.frames < 0 || i < o.frames) && !runtime.QuitRequested(); ++i) {
        auto now = clock::now();
        runtime.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        // Frame cap: sleep in the event wait so input still wakes the loop at once.
        auto left = std::chrono::duration<double>(now + frameTime - clock::now()).count();
        if (left > 0)
            render.WaitEvents(left);
    }
    engine::Audio::Close();
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"TidyCrown - clear the heap, three of a kind at a time"};
    Options o;
    AddOptions(cli, o);
    CLI11_PARSE(cli, argc, argv);
    if (o.Bot())
        o.headless = true;
    if (!o.headless && o.shot.empty() && !HaveDisplay()) {
        SayNoWindow("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
        return 1;
    }
    // The throwaway folder goes on every way out, error exits included.
    struct RemovedAtExit {
        std::filesystem::path dir;
        ~RemovedAtExit() {
            std::error_code ec;
            if (!dir.empty())
                std::filesystem::remove_all(dir, ec);
        }
    } throwaway;
    if (Exit e = OpenStore(o, throwaway.dir))
        return *e;
    engine::RegisterRenderComponents();
    engine::RegisterAudioComponents();

    engine::Runtime runtime(engine::Runtime::Options{.headless = o.headless});
    engine::Input::Install(runtime);
    std::unique_ptr<game::autoplay::AutoPlay> player;
    if (o.Bot())
        if (Exit e = PrepareBot(runtime, o, player))
            return *e;
    std::unique_ptr<game::native::SimulatedHost> host;
    if (Exit e = StartHost(o, player.get(), host))
        return *e;
    if (Exit e = OpenFirstScene(runtime, o, host != nullptr))
        return *e;
    engine::log::Info("TidyCrown {} started ({})", TC_VERSION,
                      o.headless        ? "headless"
                      : !o.shot.empty() ? "shot"
                                        : "window");

    int status = 0;
    if (player) {
        status = player->Run();
    } else if (o.headless) {
        RunHeadless(runtime, o.frames);
    } else if (!o.shot.empty()) {
        engine::ShotScript steps;
        if (Exit e = LoadShotScript(o.script, steps))
            return *e;
        status = RunShot(runtime, o, steps);
    } else if (Exit e = RunWindow(runtime, o)) {
        return *e;
    }
    async::Executors::Dispose();
    host.reset();
    engine::Settings::Close();
    return status;
}

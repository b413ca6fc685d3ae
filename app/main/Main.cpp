// The game program: opens the window, or runs headless for tests, bots and benchmarks.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"

#ifndef TC_VERSION
#define TC_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    CLI::App cli{"TidyCrown - clear the heap, three of a kind at a time"};
    cli.set_version_flag("--version", std::string("tidycrown ") + TC_VERSION);
    bool headless = false;
    std::string dataDir;
    int frames = -1;
    cli.add_flag("--headless", headless, "Run without a window or GPU");
    cli.add_option("--data-dir", dataDir, "Folder for the settings store and saved files");
    cli.add_option("--frames", frames, "Run this many frames, then exit");
    CLI11_PARSE(cli, argc, argv);

    if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
    engine::Settings::OpenDefault();

    engine::Runtime runtime(engine::Runtime::Options{.headless = headless});
    runtime.LoadScene("Start");
    engine::log::Info("TidyCrown {} started ({})", TC_VERSION, headless ? "headless" : "window");

    if (headless) {
        // Without a window there is nothing to wait for: frames run back to back on virtual time.
        int n = frames >= 0 ? frames : 1;
        for (int i = 0; i < n && !runtime.QuitRequested(); ++i) runtime.Frame(1.0 / 60.0);
    } else {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        for (int i = 0; (frames < 0 || i < frames) && !runtime.QuitRequested(); ++i) {
            auto now = clock::now();
            runtime.Frame(std::chrono::duration<double>(now - last).count());
            last = now;
            std::this_thread::sleep_until(now + std::chrono::milliseconds(16));
        }
    }
    engine::Settings::Close();
    return 0;
}

#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Runtime.h"

namespace engine::testing {

// A headless runtime for tests: virtual time, frame stepping and a temporary data folder with
// its own settings store. Frames are 1/60 s unless told otherwise. Modules that add devices
// (input, rendering, a simulated host) attach themselves through the hooks.
class World {
public:
    struct Options {
        double frameSeconds = 1.0 / 60.0;
        bool keepDataDir = false;
    };

    World();
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Runtime& runtime() { return *m_pRuntime; }
    Clock& clock() { return m_pRuntime->clock(); }
    const std::filesystem::path& dataDir() const { return m_oDataDir; }

    void RunFrames(int n = 1);
    // Runs frames until `seconds` of real time have passed (the last frame may be shorter).
    void Advance(double seconds);
    // Runs frames until the predicate holds or `maxFrames` have run; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 10000);

    // Closes and reopens the settings store, as a restarted game would.
    void ReopenSettings();

    static World* Current();

private:
    Options m_oOptions;
    std::filesystem::path m_oDataDir;
    std::unique_ptr<Runtime> m_pRuntime;
    World* m_pPrevious = nullptr;
};

// A fresh empty folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const char* prefix = "tidycrown-test");

}  // namespace engine::testing

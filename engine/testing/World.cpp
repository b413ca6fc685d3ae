/*
 * Gives a test its own headless runtime with a fresh data directory, and moves game time by
 * running frames. Worlds form a stack through g_world, so they must be destroyed in reverse order
 * of creation.
 */
#include "engine/testing/World.h"

#include <unistd.h>
#include <atomic>
#include <random>

#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"

namespace engine::testing {
namespace {
World* g_world = nullptr;
}

std::filesystem::path MakeTempDir(const char* prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / (std::string(prefix) + "-" + std::to_string(getpid()) + "-" +
                         std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
        std::error_code ec;
        // True only if the directory was newly made, so a name already taken leads to another try.
        if (std::filesystem::create_directories(p, ec))
            return p;
    }
}

World::World() : World(Options{}) {}

World::World(Options options) : m_oOptions(options) {
    m_pPrevious = g_world;
    g_world = this;
    m_oDataDir = MakeTempDir();
    Paths::SetDataDir(m_oDataDir);
    Settings::Open(m_oDataDir / "settings.db");
    Resources::ClearCache();
    m_pRuntime = std::make_unique<Runtime>(Runtime::Options{.headless = true});
    // A fixed, known date: 2026-03-10 12:00:00 local (UTC+8), so tests do not depend on the day.
    m_pRuntime->clock().SetUtcOffsetSeconds(8 * 3600);
    m_pRuntime->clock().SetWallClockLocal({2026, 3, 10, 12, 0, 0});
}

World::~World() {
    // The runtime goes first, while the settings and data directory it may use still exist.
    m_pRuntime.reset();
    Settings::Close();
    Resources::ClearCache();
    if (!m_oOptions.keepDataDir) {
        std::error_code ec;
        // With an error code, a failed delete does not throw out of the destructor.
        std::filesystem::remove_all(m_oDataDir, ec);
    }
    g_world = m_pPrevious;
}

World* World::Current() {
    return g_world;
}

void World::RunFrames(int n) {
    for (int i = 0; i < n; ++i) m_pRuntime->Frame(m_oOptions.frameSeconds);
}

void World::Advance(double seconds) {
    double left = seconds;
    // With frames of 0.02, 0.05 seconds run as 0.02, 0.02 and 0.01. The tolerance keeps rounding
    // remainders from adding a frame.
    while (left > 1e-9) {
        double step = left < m_oOptions.frameSeconds ? left : m_oOptions.frameSeconds;
        m_pRuntime->Frame(step);
        left -= step;
    }
}

bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        m_pRuntime->Frame(m_oOptions.frameSeconds);
    }
    // Looks once more, as the last frame may have met the condition.
    return done();
}

void World::ReopenSettings() {
    Settings::Close();
    Settings::Open(m_oDataDir / "settings.db");
}

}  // namespace engine::testing

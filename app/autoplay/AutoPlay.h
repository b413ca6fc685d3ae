#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/RunFile.h"
#include "engine/math/Math.h"

namespace engine {
class Runtime;
}

namespace game::autoplay {

// What one level of a run came to, as printed.
struct LevelResult {
    int level = 0;
    bool won = false;
    int timeLeft = 0;  // whole seconds on the countdown when the level ended
    int stars = 0;
    int gold = 0;     // after the level-end pages
    int energy = 0;   // after the level-end pages
    int props = 0;    // props used in the level
    int rescues = 0;  // second chances taken
    bool operator==(const LevelResult&) const = default;
};

std::string FormatLevelLine(const LevelResult& r);

// A screen point where a tap takes an object in play of `kind` (its template's name, e.g.
// "Apple"), checked with the level's own picker; nothing when none is in sight. Shot scripts
// tap heap objects through it.
std::optional<engine::Vec2> TapPointOfKind(const std::string& kind);

// The autoplay bot, and the player of recorded runs. Either way the game sees only what a
// person's device gives it: taps on screen points, keys, and frames on virtual time (a fixed
// step; waiting for energy runs one-second frames). The bot reads the scene to choose where to
// tap; a replay pushes the recorded events at their frames and decides nothing.
class AutoPlay {
public:
    // How fast the bot taps the heap: Quick (a tap every 0.25 s, for soaks and tests) or
    // Person (a tap a second, 1.75 s before a tap that starts a new kind), the pace the level
    // table's times are made for.
    enum class Pace { Quick, Person };
    struct Options {
        int levels = 1;
        uint32_t seed = 1;
        std::string recordFile;  // write the run here
        std::string replayFile;  // play this run back instead of deciding
        // Whether second chances and the special award try a video first (a host answers).
        bool videos = false;
        std::string hostMode;     // noted in the run file
        std::FILE* out = stdout;  // level lines and the summary; null prints nothing
        // Called after each level's line, the record then as the line shows it.
        std::function<void(const LevelResult&)> onLevel;
        // Percent of heap taps that go to any object in sight instead of the best one, so that
        // soaks reach the full tray and the time-out (0: the bot plays as well as it can).
        int misplayPercent = 0;
        // Ceiling on the frames of a run (a stuck game ends the run with status 4).
        int64_t maxFrames = 0;  // 0: 200000 per level
        Pace pace = Pace::Quick;
        bool props = true;  // whether the bot uses props when stuck or short of time
        // Append one line of memory figures per level to this file (see MemoryProbe.h).
        std::string memoryLog;
    };

    AutoPlay(engine::Runtime& runtime, Options options);
    ~AutoPlay();

    // Before the start scene loads: reads the replay file (throws std::runtime_error when it
    // cannot), puts its record in the settings store, seeds the game's random numbers and sets
    // the device clock. For a new run, notes the stored record and the clock instead.
    void Prepare();
    // Replaces Options::onLevel (for callers that make their devices after the player).
    void SetOnLevel(std::function<void(const LevelResult&)> onLevel);
    // Runs until the levels are played (or the replay's frames are run). 0 when done, 4 when
    // the run got stuck, 5 when the run file could not be written.
    int Run();

    const std::vector<LevelResult>& results() const;
    std::string SummaryLine() const;
    // The run as a run file holds it; its events only when the run is recorded.
    const RunFile& run() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace game::autoplay

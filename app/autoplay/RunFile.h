#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace game::autoplay {

// One input a run made, applied at the start of frame `frame` (frames counted from 0, the first
// frame the run drives). Taps are screen pixels, origin bottom-left, as a person's clicks.
struct InputEvent {
    enum Kind { Tap, Key, Step } kind = Tap;
    int64_t frame = 0;
    engine::Vec2 point{0, 0};
    engine::KeyCode key = engine::KeyCode::None;
    // Step: the seconds of every frame from this one on (waiting runs longer frames).
    double seconds = 0;
    bool operator==(const InputEvent&) const = default;
};

// What reproduces a run: the seed of the game's random numbers, the device clock it started
// at, the player record it started from, and every input with its frame.
struct RunFile {
    static constexpr int kVersion = 1;
    uint32_t seed = 1;
    int64_t wallStartUnix = 0;
    int utcOffsetSeconds = 0;
    // The stored record text at the start; empty for a new player.
    std::string record;
    // The simulated host's mode the run was made with; empty for none.
    std::string host;
    int levels = 0;
    int64_t frames = 0;
    std::vector<InputEvent> events;

    std::string ToJsonText() const;
    // Throws std::runtime_error with the reason when the text is not a run file.
    static RunFile Parse(const std::string& text);
    static RunFile Load(const std::filesystem::path& file);
    // False when the file could not be written whole.
    bool Save(const std::filesystem::path& file) const;
};

}  // namespace game::autoplay

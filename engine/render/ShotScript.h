#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

class Runtime;

// A scripted session for screenshots: a JSON list of steps run one after another, e.g.
//   [{"wait": 30}, {"tap": [360, 640]}, {"tapButton": "StartButton"}, {"key": "Escape"},
//    {"text": "hello"}, {"tapObject": "Apple"}, {"wait": 10}]
// Points are screen pixels with the origin bottom-left. Each tap and key takes two frames
// (down, then up). Buttons are found by name through a resolver the interface installs;
// objects in the scene (tapObject: one of a named kind, where a tap takes it) through one the
// game installs.
class ShotScript {
public:
    struct Step {
        enum Kind { Wait, Tap, TapButton, TapObject, Key, Text } kind = Wait;
        int frames = 0;
        Vec2 point{0, 0};
        std::string name;
        KeyCode key = KeyCode::None;
    };

    // Bounds of a script: ten minutes of frames per wait, steps and points a session can use.
    static constexpr int kMaxWaitFrames = 36000;
    static constexpr size_t kMaxSteps = 10000;
    static constexpr double kMaxCoordinate = 1e6;

    // Throws std::runtime_error with the reason when the text is not a valid script.
    static ShotScript Parse(const std::string& json);
    static ShotScript LoadFile(const std::filesystem::path& file);

    // Where a named button's centre is on screen, or nothing when there is no such button.
    using ButtonResolver = std::function<std::optional<Vec2>(const std::string& name)>;
    static void SetButtonResolver(ButtonResolver resolver);
    // Where a tap takes an object named `name` in the scene, or nothing when none is in sight.
    static void SetObjectResolver(ButtonResolver resolver);

    // Runs every step on `runtime` with frames of `frameSeconds`. Returns false when a
    // named button or object could not be found (the step is skipped and logged).
    bool Run(Runtime& runtime, double frameSeconds = 1.0 / 60.0) const;

    const std::vector<Step>& steps() const { return m_lSteps; }

private:
    std::vector<Step> m_lSteps;
};

}  // namespace engine

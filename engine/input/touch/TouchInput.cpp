/*
 * Builds the touch library's view of the fingers from the device input and computes gestures over
 * sets of them. Queries go through Fingers(), which refreshes one shared state at most once per
 * runtime and frame. Whether a finger began over the interface is settled at landing and carried
 * from frame to frame by its id. The gesture functions keep nothing between calls: they compare
 * each finger's current position with its previous one.
 */
#include "engine/input/touch/TouchInput.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace engine::touch {
namespace {

struct TouchState {
    Runtime* runtime = nullptr;
    int64_t frame = -1;
    std::vector<TouchFinger> fingers;
    std::map<int, bool> overGui;  // per finger id, decided when it landed
    std::function<bool(Vec2)> overTest;
    float tapThreshold = 0.5f;
    float swipeThreshold = 50;
};

TouchState& S() {
    static TouchState s;
    return s;
}

void Refresh() {
    TouchState& s = S();
    Runtime* rt = Runtime::Current();
    int64_t frame = rt ? rt->clock().frameCount() : 0;
    if (rt == s.runtime && frame == s.frame)
        return;
    // Verdicts belong to the old runtime's fingers, whose ids may come up again in the new one.
    if (rt != s.runtime)
        s.overGui.clear();
    // Stored before the loop, so an interface test that itself asks for the fingers returns early
    // instead of recursing.
    s.runtime = rt;
    s.frame = frame;
    double now = rt ? rt->clock().unscaledTime() : 0;
    s.fingers.clear();
    std::map<int, bool> seen;
    for (const Finger& f : Input::fingers()) {
        TouchFinger t;
        t.index = f.id;
        t.startScreenPosition = f.startScreenPosition;
        t.lastScreenPosition = f.lastScreenPosition;
        t.screenPosition = f.screenPosition;
        t.set = f.down;
        t.down = f.wentDown;
        t.up = f.wentUp;
        t.age = static_cast<float>(std::max(0.0, now - f.downTime));
        // The test runs only on landing or for an unknown id, and on the landing point. Later
        // frames reuse the verdict, so dragging on or off the interface doesn't change it.
        auto it = s.overGui.find(f.id);
        bool over = (it == s.overGui.end() || f.wentDown)
                        ? TouchInput::IsOverInterface(f.startScreenPosition)
                        : it->second;
        over = over || f.startedOverInterface;
        t.startedOverGui = over;
        seen[f.id] = over;
        // With the defaults, a finger lifted after 0.3 s at an offset of (30, 40) is 50 pixels
        // away and still a tap; after 0.6 s it is not.
        t.tap = t.up && t.age <= s.tapThreshold &&
                glm::length(t.SwipeScreenDelta()) <= s.swipeThreshold;
        s.fingers.push_back(t);
    }
    // Replacing the map drops the ids of fingers that are gone, so it can't grow.
    s.overGui = std::move(seen);
}

}  // namespace

// On false, `ray` is left untouched.
bool TouchFinger::GetRay(Ray& ray, const Camera* camera) const {
    if (!camera)
        camera = Camera::main();
    if (!camera)
        return false;
    ray = camera->ScreenPointToRay(screenPosition);
    return true;
}

// Without a camera the result is the world origin, which a caller can't tell from a real point
// there.
Vec3 TouchFinger::GetWorldPosition(float distance, const Camera* camera, bool last) const {
    if (!camera)
        camera = Camera::main();
    if (!camera)
        return {0, 0, 0};
    Vec2 p = last ? lastScreenPosition : screenPosition;
    return camera->ScreenToWorldPoint(Vec3(p, distance));
}

const std::vector<TouchFinger>& TouchInput::Fingers() {
    Refresh();
    return S().fingers;
}

// The pointer is good only until the list is next rebuilt, so don't keep it across frames.
const TouchFinger* TouchInput::GetFinger(int index) {
    for (const auto& f : Fingers())
        if (f.index == index)
            return &f;
    return nullptr;
}

void TouchInput::SetOverInterfaceTest(std::function<bool(Vec2)> test) {
    S().overTest = std::move(test);
}

bool TouchInput::IsOverInterface(Vec2 p) {
    auto& t = S().overTest;
    return t && t(p);
}

void TouchInput::SetTapThreshold(float seconds) {
    S().tapThreshold = seconds;
}
float TouchInput::tapThreshold() {
    return S().tapThreshold;
}
void TouchInput::SetSwipeThreshold(float pixels) {
    S().swipeThreshold = pixels;
}
float TouchInput::swipeThreshold() {
    return S().swipeThreshold;
}

Vec2 TouchInput::GetScreenCenter(const std::vector<const TouchFinger*>& fingers) {
    if (fingers.empty())
        return {0, 0};
    Vec2 sum{0, 0};
    for (auto* f : fingers) sum += f->screenPosition;
    return sum / static_cast<float>(fingers.size());
}

Vec2 TouchInput::GetLastScreenCenter(const std::vector<const TouchFinger*>& fingers) {
    if (fingers.empty())
        return {0, 0};
    Vec2 sum{0, 0};
    for (auto* f : fingers) sum += f->lastScreenPosition;
    return sum / static_cast<float>(fingers.size());
}

// The movement of the centre: if one of two fingers moves 10 pixels right and the other rests, the
// result is (5, 0).
Vec2 TouchInput::GetScreenDelta(const std::vector<const TouchFinger*>& fingers) {
    return GetScreenCenter(fingers) - GetLastScreenCenter(fingers);
}

// Spread is the sum of distances to the centre. Fingers going from x = 100 and 200 to 50 and 250
// raise it from 100 to 200, a scale of 2.
float TouchInput::GetPinchScale(const std::vector<const TouchFinger*>& fingers,
                                float wheelSensitivity) {
    float scale = 1;
    if (fingers.size() >= 2) {
        Vec2 c = GetScreenCenter(fingers), lc = GetLastScreenCenter(fingers);
        float now = 0, last = 0;
        for (auto* f : fingers) {
            now += glm::length(f->screenPosition - c);
            last += glm::length(f->lastScreenPosition - lc);
        }
        // With all fingers on one point in either frame there is no usable ratio, so the scale
        // stays 1.
        if (last > 0 && now > 0)
            scale = now / last;
    }
    // Only the wheel's direction matters, and it applies even with no fingers: a sensitivity of
    // 0.1 gives 0.9 for a positive step and 1.1 for a negative one.
    if (wheelSensitivity != 0) {
        float wheel = Input::mouseScrollDelta().y;
        if (wheel > 0)
            scale *= 1 - wheelSensitivity;
        if (wheel < 0)
            scale *= 1 + wheelSensitivity;
    }
    return scale;
}

float TouchInput::GetTwistDegrees(const std::vector<const TouchFinger*>& fingers) {
    if (fingers.size() < 2)
        return 0;
    // Each frame's positions are taken relative to that frame's centre, so a plain drag adds no
    // turn.
    Vec2 c = GetScreenCenter(fingers), lc = GetLastScreenCenter(fingers);
    float sum = 0;
    int n = 0;
    for (auto* f : fingers) {
        Vec2 a = f->lastScreenPosition - lc, b = f->screenPosition - c;
        // A finger almost on the centre has no meaningful direction; it is also left out of the
        // mean.
        if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f)
            continue;
        // Angles measured clockwise from screen up, so a clockwise turn is positive.
        float la = std::atan2(a.x, a.y) * math::kRad2Deg,
              na = std::atan2(b.x, b.y) * math::kRad2Deg;
        // Takes the short way across the ±180 seam: from 170 to -170 is +20, not -340.
        sum += math::DeltaAngle(la, na);
        ++n;
    }
    return n ? sum / static_cast<float>(n) : 0;
}

}  // namespace engine::touch

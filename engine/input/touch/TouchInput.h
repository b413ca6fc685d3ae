#pragma once

#include <functional>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace engine::touch {

// A finger of the touch library, made from the device input of the frame. Positions are
// screen pixels, origin bottom-left. The mouse's left button is a finger too.
struct TouchFinger {
    int index = 0;                   // the device pointer id (0 the mouse)
    Vec2 startScreenPosition{0, 0};  // where it landed
    Vec2 lastScreenPosition{0, 0};   // where it was at the previous frame
    Vec2 screenPosition{0, 0};       // where it is now
    bool set = false;                // touching the screen now
    bool down = false;               // landed this frame
    bool up = false;                 // lifted this frame
    bool tap = false;                // lifted this frame soon after landing, without a swipe
    float age = 0;                   // real seconds since it landed
    bool startedOverGui = false;     // it landed over the interface

    Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    Vec2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }
    // The ray through the finger (camera null: the main camera); false without a camera.
    bool GetRay(Ray& ray, const Camera* camera = nullptr) const;
    // The point `distance` in front of the camera under the finger (last or current position).
    Vec3 GetWorldPosition(float distance, const Camera* camera = nullptr, bool last = false) const;
};

// The fingers of the current frame and the gestures made from them. State is computed once a
// frame, on the first query, from engine::Input.
class TouchInput {
public:
    // Fingers touching now plus those lifted this frame.
    static const std::vector<TouchFinger>& Fingers();
    static const TouchFinger* GetFinger(int index);

    // Asked when a finger lands: is this screen point over the interface? The interface toolkit
    // installs its own; by default nothing is.
    static void SetOverInterfaceTest(std::function<bool(Vec2 screenPoint)> test);
    static bool IsOverInterface(Vec2 screenPoint);

    // A tap is a finger lifted within tapThreshold seconds of landing and within
    // swipeThreshold pixels of where it landed.
    static void SetTapThreshold(float seconds);
    static float tapThreshold();
    static void SetSwipeThreshold(float pixels);
    static float swipeThreshold();

    // ---- gestures over a set of fingers (usually a FingerFilter's)
    static Vec2 GetScreenCenter(const std::vector<const TouchFinger*>& fingers);
    static Vec2 GetLastScreenCenter(const std::vector<const TouchFinger*>& fingers);
    static Vec2 GetScreenDelta(const std::vector<const TouchFinger*>& fingers);
    // Spread now over spread at the previous frame: above 1 when the fingers move apart; 1 with
    // fewer than two fingers. A mouse wheel step scales by 1 ∓ wheelSensitivity when given.
    static float GetPinchScale(const std::vector<const TouchFinger*>& fingers,
                               float wheelSensitivity = 0);
    // Mean turn of the fingers about their centre since the previous frame, in degrees,
    // positive clockwise on screen; 0 with fewer than two fingers.
    static float GetTwistDegrees(const std::vector<const TouchFinger*>& fingers);
};

}  // namespace engine::touch

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

class Runtime;

// A pointer in contact with the screen: the mouse (left button) is finger 0, touches get the
// ids 1, 2, ... in the order they land. Positions are screen pixels, origin bottom-left.
struct Finger {
    int id = 0;
    bool isMouse = false;
    Vec2 screenPosition{0, 0};
    Vec2 lastScreenPosition{0, 0};  // where it was at the previous frame
    Vec2 startScreenPosition{0, 0};
    bool down = true;       // still touching
    bool wentDown = false;  // landed this frame
    bool wentUp = false;    // lifted this frame; listed for this one frame more
    double downTime = 0;    // unscaled time when it landed
    // The interface took the press when it landed (set by the interface's event pass of that
    // frame), so the scene behind never sees this finger, whatever the interface shows later.
    bool startedOverInterface = false;
};

// Device input of the current frame. Events are queued by the window (or by tests and shot
// scripts) and applied at the start of the frame's Input phase, so every query within a frame
// gives the same answer. A finger that lands and lifts between two frames is still seen down
// for one frame and lifted the next.
class Input {
public:
    // Adds the Input-phase hook to `runtime` and clears all state.
    static void Install(Runtime& runtime);
    // Called at the start of every Input phase before queued events are applied (the window
    // pumps its device events here).
    static void SetEventSource(std::function<void()> source);
    static void Reset();

    // ---- events
    static void PushPointerDown(int id, Vec2 position, bool isMouse = false);
    static void PushPointerMove(int id, Vec2 position);
    static void PushPointerUp(int id, Vec2 position);
    static void PushMouseMove(Vec2 position);
    static void PushScroll(Vec2 delta);
    static void PushKey(KeyCode key, bool down);
    static void PushText(std::string utf8);
    // The text being composed by an input method (empty when composition ends).
    static void PushComposition(std::string utf8, int cursor);
    // A mouse click at `position`: down this frame, up at the next.
    static void PushTap(Vec2 position);

    // ---- queries
    // Fingers down this frame, plus those lifted this frame.
    static const std::vector<Finger>& fingers();
    static const Finger* GetFinger(int id);
    // Marks the finger as having landed on the interface (the interface's event pass calls it).
    static void MarkStartedOverInterface(int id);
    static int touchCount();  // fingers currently down

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    static bool GetMouseButton();
    static bool GetMouseButtonDown();
    static bool GetMouseButtonUp();

    // UTF-8 text committed this frame, and the input method's pending composition.
    static const std::string& inputString();
    static const std::string& compositionString();
    static int compositionCursor();

    // Text entry (input fields): the window turns the device's text input and IME on or off.
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive();
    static void SetTextInputHandler(std::function<void(bool active)> handler);

    // Engine-internal: one frame's update (the hook calls it).
    static void BeginFrame();
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Runtime;
class Graphic;
class GameObject;
class RectTransform;
class UIFrame;

// Runs the interface each frame: sizes the canvases to the screen, lays out, turns fingers
// into pointer events (Input phase, after the device input) and hands the canvases' quads to
// the renderer when one is running.
class UISystem {
public:
    // Call after Input::Install so that pointer events see this frame's fingers.
    static void Install(Runtime& runtime);
    static void Uninstall();

    // Canvas sizes and layouts now (also done every frame).
    static void UpdateLayout();
    // Active graphics in the order they are drawn (later ones on top).
    static std::vector<Graphic*> GraphicsInDrawOrder();
    // Fills the renderer's interface frame (the renderer calls it while drawing).
    static void Draw(UIFrame& frame);

    // Where a node's rectangle is on screen (pixels, origin bottom-left).
    static Rect ScreenRect(const RectTransform* rt);
    static Vec2 ScreenCenter(const GameObject* go);
};

// Adds the interface component types to the registry.
void RegisterUIComponents();

}  // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/UIDrawList.h"

namespace engine {

class Runtime;
class Camera;
class Mesh;
class Texture2D;

// Filled by the interface each frame: overlay lists are drawn over every camera in screen
// pixels, camera lists right after that camera's scene (or after the scene of a later camera
// `after`, still seen through `camera`), both by increasing sorting order.
class UIFrame {
public:
    UIDrawList& Overlay(int sortingOrder = 0);
    UIDrawList& ForCamera(const Camera* camera, int sortingOrder = 0,
                          const Camera* after = nullptr);

    struct Entry {
        const Camera* camera;
        const Camera* after;  // whose scene the list is drawn over
        int sortingOrder;
        int sequence;
        UIDrawList list;
    };
    std::vector<std::unique_ptr<Entry>>& entries() { return m_lEntries; }
    void Clear();

private:
    UIDrawList& Get(const Camera* camera, int sortingOrder, const Camera* after);
    std::vector<std::unique_ptr<Entry>> m_lEntries;
    size_t m_iUsed = 0;
};

// The window, the GL context and the drawing of a frame. Owned by the program (or a test);
// while it lives it is current, feeds device events to Input at the Input phase and draws
// every camera of the loaded scenes at the Render phase.
//
// Modes: Window shows a resizable high-DPI window and presents each frame; Offscreen makes a
// hidden window only for its GL context and draws into a framebuffer of the asked size (for
// screenshots, tests and benchmarks; works under Xvfb and with SDL_VIDEODRIVER=offscreen).
// A headless program simply has no RenderSystem.
class RenderSystem {
public:
    enum class Mode { Window, Offscreen };
    struct Options {
        Mode mode = Mode::Window;
        int width = 720;  // logical size (window) or framebuffer pixels (off-screen)
        int height = 1280;
        std::string title = "TidyCrown";
        bool vsync = true;
        // Window mode: skip drawing and presenting when the frame would look the same as the
        // last one (an idle page then costs almost nothing).
        bool skipUnchangedFrames = true;
        // Keep the picture of the leading cameras (the 3D scene under the interface) while
        // nothing they show changes, so that an interface change (a timer's tick) redraws only
        // the interface over it.
        bool keepSceneLayer = true;
        bool installHooks = true;
    };

    RenderSystem(Runtime& runtime, Options options);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current();
    // Uploads a mesh and its stand-ins now, so that their first draw does not (nothing happens
    // without a GL context).
    static void Prepare(Mesh& mesh);
    // Has the next drawn frame use every program in every state a frame may draw with, and
    // draw each of `textures` as the interface does, before the frame is cleared: the
    // software rasteriser compiles its shader variants at their first use, so a caller warms
    // them ahead of the frames that need them (nothing happens without a renderer).
    static void WarmUp(std::vector<std::shared_ptr<Texture2D>> textures = {});
    // False when no GL context could be made (the reason is logged); nothing draws then.
    bool ok() const;
    Mode mode() const { return m_oOptions.mode; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Reads device events into Input (the Input hook calls it).
    void PumpEvents();
    // Draws the frame now; false when skipped as unchanged or without a context.
    bool RenderFrame(bool force = false);
    // The last drawn frame's pixels (rows bottom-up, as textures keep them).
    std::shared_ptr<Texture2D> ReadPixels();
    bool SaveScreenshot(const std::filesystem::path& file);

    // Interface drawers run every drawn frame, in the order added, and fill the UIFrame.
    using UIDrawer = std::function<void(UIFrame&)>;
    int AddUIDrawer(UIDrawer drawer);
    void RemoveUIDrawer(int id);

    struct Stats {
        int drawCalls = 0;
        int uiDrawCalls = 0;
        int meshes = 0;
        long triangles = 0;  // of meshes, instances counted
        int particles = 0;
        int framesDrawn = 0;
        int framesSkipped = 0;
        int keptCameras = 0;  // cameras whose picture came from the kept layer this frame
        int keptSaves = 0;    // pictures copied into the kept layer this frame
        int warmUpDraws = 0;  // draws of the warm-up before the frame (not counted above)
    };
    const Stats& stats() const { return m_oStats; }

    // Light for the lit shader: a direction the light travels along (world space).
    void SetLight(Vec3 direction, Color color, Color ambient);

    // A window close request or Alt+F4 asks the runtime to quit.
    bool windowShown() const;
    // Whether the window has the keyboard focus and is not minimised; true without a window
    // (off-screen and headless runs count as focused).
    bool hasInputFocus() const;
    // Blocks until a device event arrives or `seconds` pass (idle frames of the window loop).
    void WaitEvents(double seconds);

    struct Impl;

private:
    Options m_oOptions;
    Runtime& m_oRuntime;
    std::unique_ptr<Impl> m_pImpl;
    Stats m_oStats;
    RenderSystem* m_pPrevious = nullptr;
    std::vector<int> m_lHooks;
};

}  // namespace engine

#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Camera;
class RectTransform;

// The root of an interface tree. Its rectangle is the screen in canvas units (the scaler
// decides how many pixels a unit is); a camera canvas sits in front of its camera and covers
// its view, an overlay canvas is drawn over everything in screen pixels.
class Canvas : public Component {
    TC_COMPONENT(Canvas)
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode renderMode() const { return m_eRenderMode; }
    void SetRenderMode(RenderMode m) { m_eRenderMode = m; }
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* c);
    float planeDistance() const { return m_fPlaneDistance; }
    void SetPlaneDistance(float d) { m_fPlaneDistance = d; }
    int sortingOrder() const { return m_iSortingOrder; }
    void SetSortingOrder(int o) { m_iSortingOrder = o; }
    float scaleFactor() const { return m_fScaleFactor; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Screen pixels (origin bottom-left) of a world point on this canvas, and back.
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec2 screen) const;
    // The camera whose view the canvas's screen points refer to (null for overlay).
    const Camera* eventCamera() const;

    // Sizes and places the root rectangle for the current screen (the interface system calls
    // it every frame).
    void UpdateRoot();

    // Enabled canvases, in the order they draw (camera canvases by camera depth, then
    // sorting order; overlays last, by sorting order).
    static std::vector<Canvas*> AllInDrawOrder();

    void Reflect(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode m_eRenderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_oWorldCamera;
    float m_fPlaneDistance = 100;
    int m_iSortingOrder = 0;
    float m_fScaleFactor = 1;
    uint64_t m_iSequence = 0;
};

// Where a later camera's picture belongs among a camera canvas's interface. Everything the
// canvas draws up to the end of this node's subtree goes under that camera's picture, and
// everything after it (pages and dialogs opened above, with their dimming) over it. This is
// how 3D objects shown as part of a page (the tray of the game page) stay below the pages
// stacked on top of it. The camera must draw after the canvas's own camera (higher depth);
// while it is inactive, the node splits nothing. Meant for nodes outside masks.
class SceneCameraSlot : public Component {
    TC_COMPONENT(SceneCameraSlot)
public:
    Ref<Camera> m_oCamera;
    // The camera when it draws this frame, else null.
    const Camera* activeCamera() const;
    void Reflect(FieldVisitor& v) override;
};

// Scales the canvas to the screen: with ScaleWithScreenSize one canvas unit is a pixel of the
// reference resolution, matched by width (0), height (1) or a blend of the two.
class CanvasScaler : public Component {
    TC_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{720, 1280};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize

    float ComputeScale(Vec2 screen) const;
    void Reflect(FieldVisitor& v) override;
};

// Fades and gates a subtree: alpha multiplies down the tree, interactable and blocks-raycasts
// turn off for everything below unless a group below ignores its parents.
class CanvasGroup : public Component {
    TC_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const GameObject* go);
    static bool IsInteractable(const GameObject* go);
    static bool BlocksRaycasts(const GameObject* go);

    void Reflect(FieldVisitor& v) override;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A view of the scene from its node's pose (looking along the node's forward, +z). Screen
// points are pixels of the screen with the origin bottom-left; z of a screen point is the
// distance in world units in front of the camera. Cameras draw in increasing depth order,
// each one the layers of its culling mask.
//
// Camera::main() is the enabled camera on an active node that is either marked with
// m_bMainCamera or named "Main Camera"/"MainCamera" (the lowest depth wins among several);
// null when there is none.
class Camera : public Component {
    TC_COMPONENT(Camera)
public:
    static Camera* main();
    // Enabled cameras on active nodes of the loaded scenes, by depth (then creation order).
    static std::vector<Camera*> allCameras();

    float fieldOfView() const { return m_fFieldOfView; }
    void SetFieldOfView(float degrees) { m_fFieldOfView = degrees; }
    bool orthographic() const { return m_bOrthographic; }
    void SetOrthographic(bool o) { m_bOrthographic = o; }
    float orthographicSize() const { return m_fOrthographicSize; }
    void SetOrthographicSize(float s) { m_fOrthographicSize = s; }
    float nearClipPlane() const { return m_fNearClipPlane; }
    float farClipPlane() const { return m_fFarClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane) {
        m_fNearClipPlane = nearPlane;
        m_fFarClipPlane = farPlane;
    }
    uint32_t cullingMask() const { return static_cast<uint32_t>(m_iCullingMask); }
    void SetCullingMask(uint32_t mask) { m_iCullingMask = static_cast<int64_t>(mask); }
    float depth() const { return m_fDepth; }
    void SetDepth(float d) { m_fDepth = d; }
    CameraClearFlags clearFlags() const { return m_eClearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_eClearFlags = f; }
    Color backgroundColor() const { return m_oBackgroundColor; }
    void SetBackgroundColor(Color c) { m_oBackgroundColor = c; }
    // Viewport as fractions of the screen (x, y, width, height).
    Rect rect() const { return m_oRect; }
    void SetRect(Rect r) { m_oRect = r; }
    bool isMainCamera() const { return m_bMainCamera; }
    void SetMainCamera(bool m) { m_bMainCamera = m; }
    // Screen pixels that count as one when the renderer picks a mesh's coarser stand-in: at 1.5
    // a stand-in's outline may stray 1.5 screen pixels where it would stray one at 1 (a screen
    // with finer pixels than the layout it shows need not spend them on outlines).
    float lodPixelScale() const { return m_fLodPixelScale; }
    void SetLodPixelScale(float s) { m_fLodPixelScale = s > 0 ? s : 1.0f; }

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to the camera's own space (left-handed: x right, y up, z forward).
    Mat4 worldToCameraMatrix() const;
    // Camera space to GL clip space (the z flip for GL is inside).
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const { return ScreenPointToRay(Vec3(screen, 0)); }

    void Reflect(FieldVisitor& v) override;
    uint64_t order() const { return m_iOrder; }

    ~Camera() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fFieldOfView = 60;  // vertical, degrees
    bool m_bOrthographic = false;
    float m_fOrthographicSize = 5;  // half the view height in world units
    float m_fNearClipPlane = 0.3f;
    float m_fFarClipPlane = 1000;
    int64_t m_iCullingMask = 0xffffffff;
    float m_fDepth = 0;
    CameraClearFlags m_eClearFlags = CameraClearFlags::SolidColor;
    Color m_oBackgroundColor{0.19f, 0.30f, 0.47f, 1};
    Rect m_oRect{0, 0, 1, 1};
    bool m_bMainCamera = false;
    float m_fLodPixelScale = 1;
    uint64_t m_iOrder = 0;
};

}  // namespace engine

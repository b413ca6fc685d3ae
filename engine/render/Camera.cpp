/*
 * Keeps a shared list of enabled cameras and converts points between world, viewport and screen
 * space. OnEnable and OnDisable maintain the list, and allCameras filters and sorts it into the
 * order main searches. World points pass through the view and projection matrices and then
 * pixelRect; the way back undoes the projection by hand from the field of view or orthographic
 * size.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"

namespace engine {
namespace {

// Holds raw pointers that own nothing, so the destructor erases the camera as well as OnDisable.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
uint64_t g_order = 0;

}  // namespace

Camera::~Camera() {
    std::erase(Enabled(), this);
}

void Camera::OnEnable() {
    // Zero means not numbered yet. The number is given at the first enable and kept, so switching
    // a camera off and on does not change its place among equal depths.
    if (m_iOrder == 0)
        m_iOrder = ++g_order;
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->gameObject() && c->gameObject()->activeInHierarchy() && c->enabled())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->m_fDepth != b->m_fDepth)
            return a->m_fDepth < b->m_fDepth;
        return a->m_iOrder < b->m_iOrder;
    });
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras()) {
        const std::string& n = c->gameObject()->GetName();
        // Flag and name count alike and the list is sorted by depth, so a camera named
        // "MainCamera" at depth -1 wins over a flagged one at depth 0.
        if (c->m_bMainCamera || n == "Main Camera" || n == "MainCamera")
            return c;
    }
    return nullptr;
}

Rect Camera::pixelRect() const {
    Rect vp = Screen::viewport();
    // With a viewport at x 100 that is 800 wide, a rect with x 0.5 and width 0.5 starts at pixel
    // 500 and is 400 wide.
    return {vp.x + m_oRect.x * vp.width, vp.y + m_oRect.y * vp.height, m_oRect.width * vp.width,
            m_oRect.height * vp.height};
}
int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    if (!t)
        return Mat4(1.0f);
    // Scale is fixed at 1, so a scaled node does not stretch the view.
    return glm::inverse(math::TRS(t->position(), t->rotation(), Vec3(1)));
}

Mat4 Camera::projectionMatrix() const {
    // Clamped only for the matrix; the fields keep what was set. Near 0 and far 0 become 0.0001
    // and 0.0011, which keeps the depth range from being empty.
    float n = std::max(1e-4f, m_fNearClipPlane), f = std::max(n + 1e-3f, m_fFarClipPlane);
    if (m_bOrthographic) {
        float h = m_fOrthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(m_fFieldOfView), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec4 c = worldToCameraMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * c;
    // Avoids dividing by zero for a point level with a perspective camera. The returned z is the
    // camera-space distance, so a negative z tells the caller that the point lies behind.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, c.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, z = vp.z;
    Vec3 local;
    if (m_bOrthographic) {
        float h = m_fOrthographicSize;
        local = {nx * h * aspect(), ny * h, z};
    } else {
        // At a 90 degree field of view t is 1, so with aspect 2 the viewport point (1, 0.5) at z
        // 10 becomes (20, 0, 10) in camera space.
        float t = std::tan(glm::radians(m_fFieldOfView) * 0.5f);
        local = {nx * t * aspect() * z, ny * t * z, z};
    }
    Transform* tr = transform();
    if (!tr)
        return local;
    return tr->position() + tr->rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    // Two points one unit apart in depth give the direction, which works for both projections:
    // perspective rays spread and orthographic ones stay parallel. The z passed in is ignored, and
    // the ray starts at the near plane distance.
    Vec3 a = ScreenToWorldPoint({screen.x, screen.y, m_fNearClipPlane});
    Vec3 b = ScreenToWorldPoint({screen.x, screen.y, m_fNearClipPlane + 1});
    Vec3 d = b - a;
    return {a, glm::dot(d, d) > 0 ? glm::normalize(d) : Vec3(0, 0, 1)};
}

void Camera::Reflect(FieldVisitor& v) {
    v.Visit("m_fFieldOfView", m_fFieldOfView);
    v.Visit("m_bOrthographic", m_bOrthographic);
    v.Visit("m_fOrthographicSize", m_fOrthographicSize);
    v.Visit("m_fNearClipPlane", m_fNearClipPlane);
    v.Visit("m_fFarClipPlane", m_fFarClipPlane);
    v.Visit("m_iCullingMask", m_iCullingMask);
    v.Visit("m_fDepth", m_fDepth);
    v.Visit("m_eClearFlags", m_eClearFlags);
    v.Visit("m_oBackgroundColor", m_oBackgroundColor);
    v.Visit("m_oRect", m_oRect);
    v.Visit("m_bMainCamera", m_bMainCamera);
    v.Visit("m_fLodPixelScale", m_fLodPixelScale);
}

}  // namespace engine

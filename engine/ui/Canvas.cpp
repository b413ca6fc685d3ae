/*
 * Sizes and places root canvases for the screen or a camera, sorts them for drawing, and answers
 * scale and group queries. Enabled canvases sit in a shared registry, which AllInDrawOrder filters
 * down to active roots. UpdateRoot asks the scaler on the same node for a scale, converts the
 * view's pixels to canvas units and writes the result to the transform. Point conversion, layout
 * and sorting all take their camera from eventCamera, so they agree on it. The group queries keep
 * no state and walk up the node tree on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {
// Built on first use, so it does not depend on the initialization order of globals elsewhere. The
// pointers are not owned: OnEnable adds them and OnDisable removes them.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> r;
    return r;
}
uint64_t g_sequence = 0;
}  // namespace

Camera* Canvas::worldCamera() const {
    return m_oWorldCamera.Get();
}
void Canvas::SetWorldCamera(Camera* c) {
    m_oWorldCamera = Ref<Camera>(c);
}

// Only enabled canvases above count, so disabling a parent canvas makes a nested one a root that
// UpdateRoot lays out by itself.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled())
            return false;
    return true;
}

// Keeps climbing after the first match, so the topmost enabled canvas wins. With none above, the
// canvas is its own root.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled())
            root = c;
    return root;
}

const Camera* Canvas::eventCamera() const {
    if (m_eRenderMode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    if (Camera* c = worldCamera())
        return c;
    // A camera canvas without a camera gets null and is then placed and sorted as an overlay; a
    // world-space one falls back to the main camera.
    return m_eRenderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
    const Camera* cam = eventCamera();
    if (!cam)
        return {world.x, world.y};
    Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
    const Camera* cam = eventCamera();
    if (!cam)
        return {screen.x, screen.y, 0};
    // The point of the canvas plane under that screen point.
    Ray ray = cam->ScreenPointToRay(screen);
    Vec3 n = transform()->forward();
    float denom = glm::dot(n, ray.direction);
    // The ray is almost parallel to the plane, so the division below would blow up; the ray's
    // origin is returned instead.
    if (std::abs(denom) < 1e-6f)
        return ray.origin;
    // Ray parameter of the plane hit: with the plane 100 units away along its normal and denom
    // 0.5, t is 200.
    float t = glm::dot(transform()->position() - ray.origin, n) / denom;
    return ray.GetPoint(t);
}

void Canvas::UpdateRoot() {
    if (!isRootCanvas())
        return;
    auto* rt = gameObject()->rectTransform();
    if (!rt)
        return;
    Rect vp = Screen::viewport();
    Vec2 screen(vp.width, vp.height);
    const Camera* cam = eventCamera();
    // A camera may draw to only part of the screen, so its pixel rectangle replaces the viewport
    // as the area to fill.
    if (cam) {
        Rect pr = cam->pixelRect();
        screen = {pr.width, pr.height};
    }
    float scale = 1;
    if (auto* scaler = GetComponent<CanvasScaler>())
        scale = scaler->ComputeScale(screen);
    // The size below is divided by the scale, so a zero or negative one, such as from a
    // scaleFactor of 0, becomes 1.
    if (scale <= 0)
        scale = 1;
    m_fScaleFactor = scale;
    // World-space canvases keep their own size and placement; only the scale factor is refreshed.
    if (m_eRenderMode == RenderMode::WorldSpace)
        return;
    // A 1080 x 2400 screen at scale 1.5 gives a canvas of 720 x 1600 units.
    Vec2 size = screen / scale;
    if (rt->sizeDelta() != size || rt->anchorMin() != Vec2(0, 0) || rt->anchorMax() != Vec2(0, 0))
        rt->SetRootSize(size);
    if (m_eRenderMode == RenderMode::ScreenSpaceOverlay || !cam) {
        Rect pr = cam ? cam->pixelRect() : vp;
        Vec2 pivot = rt->pivot();
        // The position is that of the pivot, not of a corner: a 1080 x 1920 area at the origin
        // with a centred pivot gives (540, 960).
        Vec3 pos(pr.x + pivot.x * screen.x, pr.y + pivot.y * screen.y, 0);
        if (transform()->position() != pos)
            transform()->SetPosition(pos);
        if (transform()->localScale() != Vec3(scale, scale, scale))
            transform()->SetLocalScale({scale, scale, scale});
        transform()->SetRotation(Quat(1, 0, 0, 0));
        return;
    }
    // In front of the camera, covering its view at the plane distance.
    float d = m_fPlaneDistance;
    // Height of the view in world units. An orthographic size of 5 gives 10 at any distance; a
    // perspective view grows with the plane distance.
    float viewHeight = cam->orthographic()
                           ? cam->orthographicSize() * 2.0f
                           : 2.0f * d * std::tan(cam->fieldOfView() * 0.5f * math::kDeg2Rad);
    // World units per canvas unit: a view 10 high over 1280 canvas units gives 0.0078125.
    float unit = viewHeight / size.y;
    Transform* ct = cam->transform();
    Vec2 pivot = rt->pivot();
    // The pivot sits where the camera's view centre meets the plane, offset for a pivot
    // other than the centre.
    Vec3 centre = ct->position() + ct->forward() * d;
    // Keeps the rectangle centred in the view whatever its pivot: a pivot of (0, 0) moves the
    // position half the width left and half the height down.
    Vec3 offset = ct->right() * ((pivot.x - 0.5f) * size.x * unit) +
                  ct->up() * ((pivot.y - 0.5f) * size.y * unit);
    Vec3 pos = centre + offset;
    if (glm::length(transform()->position() - pos) > 1e-6f)
        transform()->SetPosition(pos);
    if (transform()->rotation() != ct->rotation())
        transform()->SetRotation(ct->rotation());
    if (transform()->lossyScale() != Vec3(unit, unit, unit))
        transform()->SetLocalScale({unit, unit, unit});
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            out.push_back(c);
    // Compared left to right, so the sorting order decides only between canvases of equal camera
    // depth. The enable sequence breaks the remaining ties.
    auto key = [](const Canvas* c) {
        const Camera* cam = c->eventCamera();
        bool overlay = c->m_eRenderMode == RenderMode::ScreenSpaceOverlay || !cam;
        return std::tuple(overlay ? 1 : 0, cam ? cam->depth() : 0.0f, c->m_iSortingOrder,
                          c->m_iSequence);
    };
    std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
    return out;
}

void Canvas::OnEnable() {
    // A fresh number on each enable puts a re-enabled canvas after others that are otherwise equal
    // in draw order.
    m_iSequence = ++g_sequence;
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

// The scale factor and sequence are left out because UpdateRoot and OnEnable set them at run time.
void Canvas::Reflect(FieldVisitor& v) {
    v.Visit("renderMode", m_eRenderMode);
    v.Visit("worldCamera", m_oWorldCamera);
    v.Visit("planeDistance", m_fPlaneDistance);
    v.Visit("sortingOrder", m_iSortingOrder);
}

const Camera* SceneCameraSlot::activeCamera() const {
    const Camera* c = m_oCamera.Get();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

void SceneCameraSlot::Reflect(FieldVisitor& v) {
    v.Visit("m_oCamera", m_oCamera);
}

float CanvasScaler::ComputeScale(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // With a 720 x 1280 reference, a 1080 x 2400 screen gives sx 1.5 and sy 1.875. Expand takes
    // 1.5, so at least the whole reference area fits; Shrink takes 1.875, so the canvas is never
    // larger than the reference on either axis.
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        default: {
            // Blend in log space, so that halfway between width and height is fair.
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // With sx 2, sy 0.5 and an even blend, the logs 1 and -1 cancel and the scale is 1,
            // where a plain average would give 1.25.
            float l = std::log2(sx) * (1 - m) + std::log2(sy) * m;
            return std::pow(2.0f, l);
        }
    }
}

void CanvasScaler::Reflect(FieldVisitor& v) {
    v.Visit("uiScaleMode", uiScaleMode);
    v.Visit("referenceResolution", referenceResolution);
    v.Visit("screenMatchMode", screenMatchMode);
    v.Visit("matchWidthOrHeight", matchWidthOrHeight);
    v.Visit("scaleFactor", scaleFactor);
}

// Starts at the node itself and multiplies upward: two nested groups at 0.5 give 0.25. A group
// that ignores its parents still applies its own alpha before the walk stops. Disabled groups are
// skipped, including their ignoreParentGroups flag.
float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    for (const GameObject* n = go; n; n = n->parentObject()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
            a *= g->alpha;
            if (g->ignoreParentGroups)
                break;
        }
    }
    return a;
}

bool CanvasGroup::IsInteractable(const GameObject* go) {
    for (const GameObject* n = go; n; n = n->parentObject()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
            // Tested before ignoreParentGroups, so a group that ignores its parents can still
            // switch off its own subtree.
            if (!g->interactable)
                return false;
            if (g->ignoreParentGroups)
                break;
        }
    }
    return true;
}

// The same walk as IsInteractable but on its own flag, so a group can let presses through and
// still count as interactable. EventSystem::RaycastAll drops graphics for which this is false.
bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
    for (const GameObject* n = go; n; n = n->parentObject()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->blocksRaycasts)
                return false;
            if (g->ignoreParentGroups)
                break;
        }
    }
    return true;
}

void CanvasGroup::Reflect(FieldVisitor& v) {
    v.Visit("alpha", alpha);
    v.Visit("interactable", interactable);
    v.Visit("blocksRaycasts", blocksRaycasts);
    v.Visit("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine

#include "gameplay/ScenePose.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/ModelItem.h"

namespace game {

using namespace engine;

void ScenePose::Apply() {
    Transform* t = transform();
    Transform* p = t->parent();
    Quat rot = math::Euler(m_vWorldEuler);
    if (!p) {
        t->SetLocalPosition(m_vWorldPosition);
        t->SetLocalRotation(rot);
        t->SetLocalScale(Vec3(m_fWorldScale));
    } else {
        Vec3 ps = p->lossyScale();
        t->SetPosition(m_vWorldPosition);
        t->SetRotation(rot);
        t->SetLocalScale(Vec3(m_fWorldScale / ps.x, m_fWorldScale / ps.y, m_fWorldScale / ps.z));
        m_iParentVersion = p->Version();
    }
}

void ScenePose::LateUpdate() {
    if (Transform* p = transform()->parent(); p && p->Version() != m_iParentVersion)
        Apply();
}

void ScenePose::Reflect(FieldVisitor& v) {
    v.Visit("m_vWorldPosition", m_vWorldPosition);
    v.Visit("m_vWorldEuler", m_vWorldEuler);
    v.Visit("m_fWorldScale", m_fWorldScale);
}

namespace {

// Screen pixels per layout pixel of the interface drawn through `ui` (1 without one).
float LayoutPixelScale(const Camera& ui) {
    for (Canvas* c : Canvas::AllInDrawOrder())
        if (c->isRootCanvas() && c->worldCamera() == &ui)
            return c->scaleFactor();
    return 1;
}

}  // namespace

void SceneCameraSync::Sync() {
    Camera* self = GetComponent<Camera>();
    Camera* ui = GameplayHooks::Get().uiCamera();
    if (!self || !ui || ui == self)
        return;
    Transform* src = ui->transform();
    if (transform()->position() != src->position())
        transform()->SetPosition(src->position());
    if (transform()->rotation() != src->rotation())
        transform()->SetRotation(src->rotation());
    self->SetOrthographic(ui->orthographic());
    self->SetOrthographicSize(ui->orthographicSize());
    self->SetFieldOfView(ui->fieldOfView());
    self->SetClipPlanes(ui->nearClipPlane(), ui->farClipPlane());
    // The scene is seen as part of the page: a stand-in's outline may stray a pixel of the
    // page's layout, which a screen finer than the layout shows as more than one of its own.
    self->SetLodPixelScale(std::max(1.0f, LayoutPixelScale(*ui)));
    if (m_bFrameHeap && ui->orthographic())
        FrameHeap(*self, *ui);
}

void SceneCameraSync::FrameHeap(Camera& self, const Camera& ui) {
    GameSceneManager* scene = GameSceneManager::Instance();
    RectTransform* top = m_oAreaTop.Get();
    RectTransform* bottom = m_oAreaBottom.Get();
    if (!scene || !top || !bottom)
        return;
    Transform* ut = ui.transform();
    const Vec3 origin = ut->position(), right = ut->right(), up = ut->up();
    auto onScreen = [&](Vec3 p) {
        return Vec2(glm::dot(p - origin, right), glm::dot(p - origin, up));
    };
    // The heap, in the interface camera's screen plane (world units).
    Vec2 hmin(1e30f), hmax(-1e30f);
    auto take = [&](Vec3 world) {
        Vec2 p = onScreen(world);
        hmin = glm::min(hmin, p - Vec2(m_fMargin));
        hmax = glm::max(hmax, p + Vec2(m_fMargin));
    };
    for (const auto& ref : scene->m_lModelItems) {
        ModelItem* m = ref.Get();
        if (!m || !m->gameObject()->activeInHierarchy())
            continue;
        take(m->transform()->position());
    }
    // The copies still to drop count where they will appear.
    for (const Vec3& w : scene->PendingDropPoints()) take(w);
    if (hmin.x > hmax.x)
        return;  // nothing left to frame: keep the last framing
    // The band between the two interface nodes.
    float areaTop = 1e30f, areaBottom = -1e30f, areaLeft = 1e30f, areaRight = -1e30f;
    for (const Vec3& c : top->GetWorldCorners()) areaTop = std::min(areaTop, onScreen(c).y);
    // Across, the whole canvas.
    Canvas* canvas = top->gameObject()->GetComponentInParent<Canvas>();
    RectTransform* across = canvas ? canvas->rootCanvas()->gameObject()->rectTransform() : top;
    for (const Vec3& c : across->GetWorldCorners()) {
        areaLeft = std::min(areaLeft, onScreen(c).x);
        areaRight = std::max(areaRight, onScreen(c).x);
    }
    for (const Vec3& c : bottom->GetWorldCorners())
        areaBottom = std::max(areaBottom, onScreen(c).y);
    Vec2 area(areaRight - areaLeft, areaTop - areaBottom);
    if (area.x <= 0 || area.y <= 0)
        return;
    Vec2 heap = glm::max(hmax - hmin, Vec2(1e-3f));
    float zoom = std::clamp(std::min(area.x / heap.x, area.y / heap.y),
                            std::min(m_fMinZoom, m_fMaxZoom), m_fMaxZoom);
    // The heap's centre goes to the band's centre: seen through this camera a point p lands
    // where the interface camera shows (p - offset) * zoom.
    Vec2 offset = (hmin + hmax) * 0.5f -
                  Vec2((areaLeft + areaRight) * 0.5f, (areaTop + areaBottom) * 0.5f) / zoom;
    // A new framing is taken only when the heap leaves the current one (it spreads as it
    // falls, or after a shake), never as it shrinks: taking objects one after another does not
    // shift the others under the finger.
    auto fitsTarget = [&] {
        Vec2 lo = (hmin + Vec2(m_fMargin * 0.5f) - m_vTargetOffset) * m_fTargetZoom;
        Vec2 hi = (hmax - Vec2(m_fMargin * 0.5f) - m_vTargetOffset) * m_fTargetZoom;
        return lo.x >= areaLeft && lo.y >= areaBottom && hi.x <= areaRight && hi.y <= areaTop;
    };
    bool first = !m_bFramed;
    if (first || !fitsTarget()) {
        m_fTargetZoom = zoom;
        m_vTargetOffset = offset;
    }
    if (first) {
        m_fZoom = m_fTargetZoom;
        m_vOffset = m_vTargetOffset;
        m_bFramed = true;
    } else {
        float a = 1 - std::exp(-std::max(0.0f, m_fEase) * Time::deltaTime());
        m_fZoom += (m_fTargetZoom - m_fZoom) * a;
        m_vOffset += (m_vTargetOffset - m_vOffset) * a;
        // The ease never ends by itself: the last tenth of a pixel is taken at once, so
        // the view comes to rest (and a resting scene is not redrawn for invisible moves).
        if (std::abs(m_fTargetZoom - m_fZoom) <= 1e-4f * m_fTargetZoom &&
            glm::length(m_vTargetOffset - m_vOffset) <= 5e-4f) {
            m_fZoom = m_fTargetZoom;
            m_vOffset = m_vTargetOffset;
        }
    }
    transform()->SetPosition(origin + right * m_vOffset.x + up * m_vOffset.y);
    self.SetOrthographicSize(ui.orthographicSize() / m_fZoom);
}

void SceneCameraSync::Reflect(FieldVisitor& v) {
    v.Visit("m_bFrameHeap", m_bFrameHeap);
    v.Visit("m_oAreaTop", m_oAreaTop);
    v.Visit("m_oAreaBottom", m_oAreaBottom);
    v.Visit("m_fMinZoom", m_fMinZoom);
    v.Visit("m_fMaxZoom", m_fMaxZoom);
    v.Visit("m_fMargin", m_fMargin);
    v.Visit("m_fEase", m_fEase);
}

}  // namespace game

#include "gameplay/ScenePose.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "gameplay/GameplayHooks.h"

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
    if (Transform* p = transform()->parent(); p && p->Version() != m_iParentVersion) Apply();
}

void ScenePose::Reflect(FieldVisitor& v) {
    v.Visit("m_vWorldPosition", m_vWorldPosition);
    v.Visit("m_vWorldEuler", m_vWorldEuler);
    v.Visit("m_fWorldScale", m_fWorldScale);
}

void SceneCameraSync::Sync() {
    Camera* self = GetComponent<Camera>();
    Camera* ui = GameplayHooks::Get().uiCamera();
    if (!self || !ui || ui == self) return;
    Transform* src = ui->transform();
    if (transform()->position() != src->position()) transform()->SetPosition(src->position());
    if (transform()->rotation() != src->rotation()) transform()->SetRotation(src->rotation());
    self->SetOrthographic(ui->orthographic());
    self->SetOrthographicSize(ui->orthographicSize());
    self->SetFieldOfView(ui->fieldOfView());
    self->SetClipPlanes(ui->nearClipPlane(), ui->farClipPlane());
}

}  // namespace game

/*
 * Mixes the poses of child virtual cameras into one real camera. Apply() refreshes the children,
 * lets Blend() compute the weighted result and writes it to the output camera. Weights are stored
 * by position among the child cameras, so reordering, adding or removing children changes which
 * camera a stored weight applies to.
 */
#include "engine/camerarig/MixingCamera.h"

#include "engine/camerarig/CameraRig.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

// Children without a VirtualCamera take no index: if only the second and third child have one,
// they are cameras 0 and 1.
std::vector<VirtualCamera*> MixingCamera::ChildCameras() const {
    std::vector<VirtualCamera*> out;
    for (auto& child : gameObject()->children())
        if (auto* vc = child->GetComponent<VirtualCamera>())
            out.push_back(vc);
    return out;
}

// Gives -1 for a camera that is not a direct child; GetWeight() then returns 0 and SetWeight()
// does nothing.
int MixingCamera::IndexOf(const VirtualCamera* cam) const {
    auto kids = ChildCameras();
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == cam)
            return static_cast<int>(i);
    return -1;
}

float MixingCamera::GetWeight(int index) const {
    if (index < 0)
        return 0;
    if (static_cast<size_t>(index) < m_lWeights.size())
        return m_lWeights[static_cast<size_t>(index)];
    return index == 0 ? 1.0f : 0.0f;
}

void MixingCamera::SetWeight(int index, float weight) {
    if (index < 0)
        return;
    size_t i = static_cast<size_t>(index);
    // Fills the gap with the default weights so that untouched cameras keep theirs: setting index
    // 2 to 0.5 on an empty list stores 1, 0, 0.5.
    while (m_lWeights.size() <= i)
        m_lWeights.push_back(GetWeight(static_cast<int>(m_lWeights.size())));
    m_lWeights[i] = weight;
}

float MixingCamera::GetWeight(const VirtualCamera* cam) const {
    return GetWeight(IndexOf(cam));
}
void MixingCamera::SetWeight(const VirtualCamera* cam, float weight) {
    SetWeight(IndexOf(cam), weight);
}

Camera* MixingCamera::outputCamera() const {
    // Falls back to the main camera both when none was set and when the one set is gone.
    if (Camera* c = m_oOutputCamera.Get())
        return c;
    return Camera::main();
}

void MixingCamera::SetOutputCamera(Camera* c) {
    m_oOutputCamera = Ref<Camera>(c);
}

// Leaves the three outputs untouched when it returns false, so callers must test the result before
// using them.
bool MixingCamera::Blend(Vec3& position, Quat& rotation, float& fieldOfView) const {
    auto kids = ChildCameras();
    float total = 0;
    Vec3 p{0, 0, 0};
    Vec4 q{0, 0, 0, 0};
    float fov = 0;
    Quat first{1, 0, 0, 0};
    bool haveFirst = false;
    for (size_t i = 0; i < kids.size(); ++i) {
        VirtualCamera* vc = kids[i];
        float w = GetWeight(static_cast<int>(i));
        // Skipped cameras add nothing to the total either, so the remaining weights share the
        // whole blend.
        if (w <= 0 || !vc->isActiveAndEnabled())
            continue;
        Quat r = vc->stateRotation();
        if (!haveFirst) {
            first = r;
            haveFirst = true;
        }
        // A quaternion and its negative are the same rotation, but summed with opposite signs they
        // would cancel out.
        if (glm::dot(first, r) < 0)
            r = -r;  // same hemisphere, so the blend takes the short way
        total += w;
        p += vc->statePosition() * w;
        q += Vec4(r.x, r.y, r.z, r.w) * w;
        fov += vc->fieldOfView() * w;
    }
    if (total <= 0)
        return false;
    // Dividing by the total means weights need not add up to 1: fields of view 40 and 60 with
    // weights 1 and 3 give 220 / 4 = 55.
    position = p / total;
    // Normalising replaces the division by the total, since only the direction of the sum matters
    // for a rotation.
    Vec4 n = glm::normalize(q);
    // The Quat constructor takes w first, while the sum was kept in x, y, z, w order.
    rotation = Quat(n.w, n.x, n.y, n.z);
    fieldOfView = fov / total;
    return true;
}

void MixingCamera::Apply() {
    // Lets a direct call work on current poses, outside the rig's own pass.
    for (VirtualCamera* vc : ChildCameras())
        if (vc->isActiveAndEnabled())
            vc->UpdateState();
    Camera* cam = outputCamera();
    if (!cam)
        return;
    Vec3 p;
    Quat r;
    float fov;
    if (!Blend(p, r, fov))
        return;
    cam->transform()->SetPosition(p);
    cam->transform()->SetRotation(r);
    cam->SetFieldOfView(fov);
}

void MixingCamera::OnEnable() {
    CameraRig::Track(this);
}

void MixingCamera::Reflect(FieldVisitor& v) {
    v.Visit("m_lWeights", m_lWeights);
    v.Visit("m_oOutputCamera", m_oOutputCamera);
}

}  // namespace engine

/*
 * Keeps a node's local position, rotation and scale, and derives world values from them by walking
 * up the parents. Local writes end in MarkDirty, which flags the subtree; localToWorldMatrix then
 * rebuilds and caches the matrix on the next read. World setters convert their argument into the
 * parent's space and go through the local setters. The tree itself lives in GameObject and Scene,
 * so reparenting and reordering here move the owning unique_ptr between their lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/Lifecycle.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parentObject() : nullptr;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

// Setting the parent the node already has returns early and leaves its sibling position alone.
// Otherwise the order is fixed: read the world pose, deactivate, move ownership, restore the pose,
// activate.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* oldParent = go->parentObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == oldParent)
        return;
    // IsChildOf counts the node itself, so this covers both self-parenting and moving under a
    // descendant. Either would close a cycle, and the loops that climb through parent() would
    // never end.
    TC_CHECK(!newParent || !newParent->IsChildOf(this), "cannot parent '{}' under itself",
             go->GetName());

    // Read before the node is unlinked, since these values depend on the old ancestors.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    Scene* oldScene = go->scene();
    // A node is owned by its parent or by its scene's root list; a detached template root is
    // owned by its asset and cannot move.
    TC_CHECK(
        oldParent || (oldScene && std::any_of(oldScene->m_lRoots.begin(), oldScene->m_lRoots.end(),
                                              [&](auto& p) { return p.get() == go; })),
        "SetParent on '{}', a node nobody owns (a template root?)", go->GetName());
    // Without a new parent the node stays in its own scene. A child of a detached tree has no
    // scene, so it becomes a root of the active one.
    Scene* newScene = np ? np->scene() : (oldScene ? oldScene : &Runtime::Get().ActiveScene());
    // Lifecycle is called only when liveness changes: moving from a live parent to an inactive one
    // deactivates, while moving between two live parents triggers neither call.
    bool wasLive = oldScene && go->activeInHierarchy() && !go->IsDestroying();
    bool willBeLive =
        newScene && go->activeSelf() && (!np || np->activeInHierarchy()) && !go->IsDestroying();
    // Must run before the unlinking, while the node still sits in the hierarchy it was active in.
    if (wasLive && !willBeLive)
        Lifecycle::Deactivate(go);

    // Between leaving the old list and entering the new one, this pointer is the sole owner of the
    // node.
    std::unique_ptr<GameObject> owned;
    if (oldParent) {
        owned = oldParent->ReleaseChild(go);
    } else if (oldScene) {
        auto& roots = oldScene->m_lRoots;
        auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == go; });
        if (it != roots.end()) {
            owned = std::move(*it);
            roots.erase(it);
        }
    }
    if (np) {
        np->AdoptChild(std::move(owned));
    } else {
        owned->SetSceneRecursive(newScene);
        newScene->m_lRoots.push_back(std::move(owned));
    }

    // Solves for local values that give the saved pose under the new parent. With a parent at x =
    // 2, scale 2 and no rotation, a world x of 5 becomes local (5 - 2) / 2 = 1.5. A zero parent
    // scale on an axis yields local scale 0 instead of a division by zero.
    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            m_vLocalPosition = p->InverseTransformPoint(wp);
            m_qLocalRotation = glm::normalize(glm::inverse(p->rotation()) * wr);
            Vec3 ps = p->lossyScale();
            m_vLocalScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                             ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            m_vLocalPosition = wp;
            m_qLocalRotation = wr;
            m_vLocalScale = ws;
        }
    }
    // Needed even when the local values were kept, because the world matrix now depends on other
    // ancestors. It also precedes OnParentChanged, so an override that reads world values gets
    // fresh ones.
    MarkDirty();
    const Vec3 kept = m_vLocalPosition;
    OnParentChanged();
    // A rectangle lays itself out again in its new parent; moving it back to the kept place
    // turns that place into its anchored position.
    if (worldPositionStays && m_vLocalPosition != kept)
        SetLocalPosition(kept);
    // Comes last so that activation code sees the final parent and pose.
    if (!wasLive && willBeLive)
        Lifecycle::Activate(go);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children().size());
}

Transform* Transform::GetChild(int index) const {
    auto& kids = gameObject()->children();
    TC_CHECK_RETURN(index >= 0 && index < static_cast<int>(kids.size()), nullptr,
                    "child index {} of {} on '{}'", index, kids.size(), gameObject()->GetName());
    return kids[static_cast<size_t>(index)]->transform();
}

// Searches the owner's list linearly. A detached root has no list and reports 0.
int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    if (GameObject* p = go->parentObject()) {
        auto& kids = p->children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == go)
                return static_cast<int>(i);
    } else if (Scene* s = go->scene()) {
        auto roots = s->GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == go)
                return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (GameObject* p = go->parentObject())
        list = &p->m_lChildren;
    else if (Scene* s = go->scene())
        list = &s->m_lRoots;
    if (!list)
        return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == go; });
    if (it == list->end())
        return;
    // Moved out before the erase, which would otherwise destroy the node along with its list
    // entry.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    // The clamp uses the size after removal, so the index means the final position. Moving A to 1
    // in [A, B, C] leaves [B, C] and inserts to give [B, A, C]; an index of 2 or more appends.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
    MarkDirty();  // draw order changed
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}

// Consumes one path segment per turn. Empty segments and "." are skipped, so "A//B" equals "A/B",
// and an empty path returns this transform. Climbing past the root with ".." makes cur null, which
// ends the loop with a null result.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            cur = cur->parent();
            continue;
        }
        const Transform* next = nullptr;
        // The first child with the name is taken and there is no backtracking: with two children
        // called "A", "A/B" searches only the first.
        for (auto& k : cur->gameObject()->children())
            if (k->GetName() == part) {
                next = k->transform();
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child.
Transform* Transform::FindDeep(std::string_view name) const {
    for (auto& k : gameObject()->children()) {
        if (k->GetName() == name)
            return k->transform();
        if (Transform* t = k->transform()->FindDeep(name))
            return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other)
            return true;
    return false;
}

// Collects names from the node upward, then joins them in reverse. If ancestor is null or not
// above this node, the climb runs to the top and the path includes the root's own name.
std::string Transform::PathFrom(const Transform* ancestor) const {
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t && t != ancestor; t = t->parent()) chain.push_back(t);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty())
            out += '/';
        out += (*it)->gameObject()->GetName();
    }
    return out;
}

Vec3 Transform::localEulerAngles() const {
    return math::EulerAngles(m_qLocalRotation);
}

void Transform::SetLocalPosition(Vec3 p) {
    m_vLocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    // Normalized on every write so that repeated small rotations don't accumulate length error.
    m_qLocalRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    m_vLocalScale = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    SetLocalRotation(math::Euler(e));
}

const Mat4& Transform::localToWorldMatrix() const {
    if (m_bWorldDirty) {
        Mat4 local = math::TRS(m_vLocalPosition, m_qLocalRotation, m_vLocalScale);
        Transform* p = parent();
        // The recursive call cleans the ancestors first, so a clean node never sits under a dirty
        // one. MarkDirty relies on this when it stops early.
        m_mWorld = p ? p->localToWorldMatrix() * local : local;
        m_bWorldDirty = false;
    }
    return m_mWorld;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

// Multiplies the quaternions up the chain, parent on the left, instead of extracting a rotation
// from the matrix, where scale would be mixed in.
Quat Transform::rotation() const {
    Quat q = m_qLocalRotation;
    for (Transform* p = parent(); p; p = p->parent()) q = p->m_qLocalRotation * q;
    return glm::normalize(q);
}

Vec3 Transform::eulerAngles() const {
    return math::EulerAngles(rotation());
}

// A per-axis product that ignores rotations between levels: scale x of 3 under a parent with 2
// gives 6. Under rotated, unevenly scaled parents it is only an approximation.
Vec3 Transform::lossyScale() const {
    Vec3 s = m_vLocalScale;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->m_vLocalScale;
    return s;
}

void Transform::SetPosition(Vec3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    Transform* par = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetEulerAngles(Vec3 e) {
    SetRotation(math::Euler(e));
}

// The local variant turns the delta by this node's rotation but applies no scale, so a delta of
// length 1 moves one world unit even under a parent scaled by 2.
void Transform::Translate(Vec3 d, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + d);
    else
        SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat r = math::Euler(e);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(m_qLocalRotation * r);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target at the node's own position gives no direction, so the rotation is left as it is.
    if (glm::length(dir) < 1e-6f)
        return;
    dir = glm::normalize(dir);
    // Left-handed look rotation: +z toward the target.
    Vec3 right = glm::cross(worldUp, dir);
    // The cross product vanishes when the view is parallel to worldUp. Looking along (0,1,0) with
    // the default up, the z axis steps in: right becomes (-1,0,0) and up (0,0,1).
    if (glm::length(right) < 1e-6f)
        right = glm::cross(Vec3(0, 0, 1), dir);
    right = glm::normalize(right);
    Vec3 up = glm::cross(dir, right);
    // The columns are the images of the x, y and z axes, so forward() points along dir afterwards.
    glm::mat3 m(right, up, dir);
    SetRotation(glm::quat_cast(m));
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    // w = 1 lets the translation apply; the direction functions below use only the rotation, so
    // position and scale don't affect them.
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
Vec3 Transform::TransformDirection(Vec3 d) const {
    return rotation() * d;
}
Vec3 Transform::InverseTransformDirection(Vec3 d) const {
    return glm::inverse(rotation()) * d;
}

// Adds up the counters along the chain, so an ancestor's change shows even when MarkDirty didn't
// reach this node. With 3 here and 5 in the parent the result is 8; another parent change makes it
// 9.
uint64_t Transform::Version() const {
    uint64_t v = m_iVersion;
    for (Transform* p = parent(); p; p = p->parent()) v += p->m_iVersion;
    return v;
}

// A dirty node's whole subtree is dirty too (a world matrix is only ever computed after its
// parent's), so a change walks the subtree once, on the first change after a read.
void Transform::MarkDirty() {
    // Counted before the early return, so repeated changes without a matrix read in between still
    // alter Version().
    ++m_iVersion;
    if (m_bWorldDirty)
        return;
    m_bWorldDirty = true;
    for (auto& k : gameObject()->children()) k->transform()->MarkDirty();
}

void Transform::Reflect(FieldVisitor& v) {
    // Templates may give the rotation as Euler angles [x, y, z] or as a quaternion [x, y, z, w].
    v.Visit("position", m_vLocalPosition);
    v.Visit("rotation", m_qLocalRotation);
    v.Visit("scale", m_vLocalScale);
    // The visitor receives the fields by name and may write them without going through the
    // setters.
    MarkDirty();
}

}  // namespace engine

#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Position, rotation and scale relative to the parent. The children themselves belong to the
// node (GameObject); the transform is the view of the tree that the Parts use.
class Transform : public Component {
    TC_COMPONENT(Transform)
public:
    Transform* parent() const;
    // Moves this node under `parent` (null: a root of its scene). With worldPositionStays the
    // world pose is kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;

    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path "A/B/C" below this transform.
    Transform* Find(std::string_view path) const;
    // First node of that name anywhere below (depth first), this one excluded.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    // Path from `ancestor` to this node ("A/B"), empty for the ancestor itself.
    std::string PathFrom(const Transform* ancestor) const;

    Vec3 localPosition() const { return m_vLocalPosition; }
    Quat localRotation() const { return m_qLocalRotation; }
    Vec3 localScale() const { return m_vLocalScale; }
    Vec3 localEulerAngles() const;
    // On a RectTransform this moves the anchored position along (the layout keeps the move).
    virtual void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 e);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;
    Vec3 InverseTransformDirection(Vec3 d) const;

    // Bumped on every change of this node's or an ancestor's pose; renderers cache on it.
    uint64_t Version() const;

    void Reflect(FieldVisitor& v) override;

protected:
    void MarkDirty();
    virtual void OnParentChanged() {}

    Vec3 m_vLocalPosition{0, 0, 0};
    Quat m_qLocalRotation{1, 0, 0, 0};
    Vec3 m_vLocalScale{1, 1, 1};

private:
    friend class TemplateBuilder;
    friend class GameObject;
    mutable Mat4 m_mWorld{1.0f};
    mutable bool m_bWorldDirty = true;
    mutable uint64_t m_iVersion = 1;
};

}  // namespace engine

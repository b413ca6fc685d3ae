#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh at its node's pose, sub-mesh i with material i (the last material repeats).
// Templates name either a mesh asset (m_pMesh) or a built-in shape (m_sPrimitive: "Cube",
// "Sphere", ...), and either materials or just a colour (m_oColor).
class Renderer : public Component {
    TC_ABSTRACT_COMPONENT(Renderer)
public:
    const std::shared_ptr<Mesh>& sharedMesh() const;
    void SetSharedMesh(std::shared_ptr<Mesh> m) { m_pMesh = std::move(m); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_lMaterials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
        m_lMaterials = std::move(m);
    }
    // The first material; made from m_oColor when there is none.
    std::shared_ptr<Material> sharedMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> m) { m_lMaterials = {std::move(m)}; }
    // A private copy of the first material, made on first use (changes affect this object only).
    std::shared_ptr<Material> material();

    Color color() const { return m_oColor; }
    void SetColor(Color c);

    void SetPropertyBlock(const MaterialPropertyBlock& b) { m_oBlock = b; }
    void GetPropertyBlock(MaterialPropertyBlock& b) const { b = m_oBlock; }
    const MaterialPropertyBlock& propertyBlock() const { return m_oBlock; }

    bool visible() const { return m_bVisible; }
    void SetVisible(bool v) { m_bVisible = v; }

    void Reflect(FieldVisitor& v) override;

    // Renderers on active nodes with the component enabled (the render list).
    static const std::vector<Renderer*>& enabledRenderers();
    ~Renderer() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    std::string m_sPrimitive;
    mutable std::shared_ptr<Mesh> m_pMesh;
    std::vector<std::shared_ptr<Material>> m_lMaterials;
    Color m_oColor = Color::White();
    MaterialPropertyBlock m_oBlock;
    bool m_bVisible = true;
    bool m_bOwnsMaterial = false;
};

class MeshRenderer : public Renderer {
    TC_COMPONENT(MeshRenderer)
};

// A mesh with bones. The renderer draws the mesh rigidly at its node's pose (no skinning on
// the GPU); the bone list is kept so that meshes can be combined and re-bound.
class SkinnedMeshRenderer : public Renderer {
    TC_COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    void Reflect(FieldVisitor& v) override;
};

}  // namespace engine

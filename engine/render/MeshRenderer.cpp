/*
 * Keeps the list of enabled renderers and fills in a renderer's mesh and first material when they
 * are first asked for. A shape name resolves to a shared built-in mesh, a colour to a material the
 * renderer owns. Ownership then decides whether a colour change reaches the material.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Reflect.h"

namespace engine {
namespace {
std::vector<Renderer*>& List() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

const std::vector<Renderer*>& Renderer::enabledRenderers() {
    return List();
}

Renderer::~Renderer() {
    std::erase(List(), this);
}

void Renderer::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end())
        List().push_back(this);
}

void Renderer::OnDisable() {
    std::erase(List(), this);
}

const std::shared_ptr<Mesh>& Renderer::sharedMesh() const {
    // An assigned mesh wins over the shape name; an unknown name leaves null and is looked up
    // again next call.
    if (!m_pMesh && !m_sPrimitive.empty())
        m_pMesh = Mesh::Primitive(m_sPrimitive);
    return m_pMesh;
}

std::shared_ptr<Material> Renderer::sharedMaterial() {
    if (m_lMaterials.empty() || !m_lMaterials[0]) {
        // Only an empty list grows, so materials after a null first slot stay. MeshBaker no longer
        // merges a renderer once this list is filled.
        if (m_lMaterials.empty())
            m_lMaterials.resize(1);
        m_lMaterials[0] = Material::Create(m_oColor);
        m_bOwnsMaterial = true;
    }
    return m_lMaterials[0];
}

std::shared_ptr<Material> Renderer::material() {
    auto shared = sharedMaterial();
    if (!m_bOwnsMaterial) {
        m_lMaterials[0] = shared->Clone();
        m_bOwnsMaterial = true;
    }
    return m_lMaterials[0];
}

void Renderer::SetColor(Color c) {
    m_oColor = c;
    // Without an owned material only m_oColor changes.
    if (m_bOwnsMaterial && !m_lMaterials.empty() && m_lMaterials[0])
        m_lMaterials[0]->color = c;
}

void Renderer::Reflect(FieldVisitor& v) {
    v.Visit("m_sPrimitive", m_sPrimitive);
    v.Visit("m_pMesh", m_pMesh);
    v.Visit("m_lMaterials", m_lMaterials);
    v.Visit("m_oColor", m_oColor);
    v.Visit("m_bVisible", m_bVisible);
}

void SkinnedMeshRenderer::Reflect(FieldVisitor& v) {
    Renderer::Reflect(v);
    v.Visit("bones", bones);
    v.Visit("rootBone", rootBone);
}

}  // namespace engine

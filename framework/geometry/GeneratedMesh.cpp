/*
 * Hands the material name, the collider flag and the mesh's four arrays to a field visitor, each
 * under a fixed name.
 */
#include "framework/geometry/GeneratedMesh.h"

#include "engine/core/Reflect.h"

namespace geometry {

void GeneratedMesh::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_sMaterial", m_sMaterial);
    v.Visit("m_bCollider", m_bCollider);
    v.Visit("m_lVertices", m_oMesh.m_lVertices);
    v.Visit("m_lNormals", m_oMesh.m_lNormals);
    v.Visit("m_lUvs", m_oMesh.m_lUvs);
    v.Visit("m_lTriangles", m_oMesh.m_lTriangles);
}

}  // namespace geometry

/*
 * Derives a mesh's normals, bounds and tangents from its vertices and triangles, replacing earlier
 * results. RecalculateNormals has to run before RecalculateTangents, which reads m_lNormals.
 */
#include "framework/geometry/MeshData.h"

#include <algorithm>

namespace geometry {

using engine::Vec3;

Vec3 SafeNormalize(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0, 0, 0);
}

void MeshData::RecalculateNormals() {
    m_lNormals.assign(m_lVertices.size(), Vec3(0, 0, 0));
    for (size_t t = 0; t + 2 < m_lTriangles.size(); t += 3) {
        int a = m_lTriangles[t], b = m_lTriangles[t + 1], c = m_lTriangles[t + 2];
        // Left unnormalised: its length is twice the triangle's area, which gives the sums their
        // area weighting.
        Vec3 n = glm::cross(m_lVertices[b] - m_lVertices[a], m_lVertices[c] - m_lVertices[a]);
        m_lNormals[a] += n;
        m_lNormals[b] += n;
        m_lNormals[c] += n;
    }
    for (auto& n : m_lNormals) n = SafeNormalize(n);
}

void MeshData::RecalculateBounds() {
    // Without vertices there is no first point to start the box from, so it becomes zero.
    if (m_lVertices.empty()) {
        m_oBounds = {};
        return;
    }
    m_oBounds.m_vMin = m_oBounds.m_vMax = m_lVertices[0];
    for (const auto& v : m_lVertices) {
        m_oBounds.m_vMin = glm::min(m_oBounds.m_vMin, v);
        m_oBounds.m_vMax = glm::max(m_oBounds.m_vMax, v);
    }
}

void MeshData::RecalculateTangents() {
    m_lTangents.assign(m_lVertices.size(), engine::Vec4(1, 0, 0, 1));
    // Vertices without a normal keep the default tangent (1, 0, 0, 1).
    for (size_t i = 0; i < m_lVertices.size() && i < m_lNormals.size(); ++i) {
        Vec3 n = m_lNormals[i];
        Vec3 t = SafeNormalize(Vec3(1, 0, 0) - n * glm::dot(n, Vec3(1, 0, 0)));
        // A normal along x leaves nothing of the x axis in the face plane, so z is projected
        // instead: n = (1,0,0) gives t = (0,0,1).
        if (t == Vec3(0, 0, 0))
            t = SafeNormalize(Vec3(0, 0, 1) - n * glm::dot(n, Vec3(0, 0, 1)));
        m_lTangents[i] = engine::Vec4(t, 1.0f);
    }
}

}  // namespace geometry

#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace geometry {

// Axis-aligned box of a mesh's vertices.
struct MeshBounds {
    engine::Vec3 m_vMin{0, 0, 0};
    engine::Vec3 m_vMax{0, 0, 0};
    engine::Vec3 Center() const { return (m_vMin + m_vMax) * 0.5f; }
    engine::Vec3 Size() const { return m_vMax - m_vMin; }
};

// A renderer-free mesh: what the mesh builders produce and what a render mesh and a collision
// mesh are later made from. Triangles are index triples into m_lVertices; a triangle's face
// normal is cross(b - a, c - a).
struct MeshData {
    std::vector<engine::Vec3> m_lVertices;
    std::vector<engine::Vec3> m_lNormals;
    std::vector<engine::Vec2> m_lUvs;  // the builders give none
    std::vector<engine::Vec4> m_lTangents;
    std::vector<int> m_lTriangles;
    MeshBounds m_oBounds;

    // Area-weighted average of the face normals around each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    // Tangents along +x of the face plane when no uvs exist, w = 1; needs normals.
    void RecalculateTangents();
    size_t TriangleCount() const { return m_lTriangles.size() / 3; }
};

// The engine's normalisation: vectors shorter than 1e-5 become zero instead of NaN.
engine::Vec3 SafeNormalize(engine::Vec3 v);

}  // namespace geometry

/*
 * Triangulates an outline by ear clipping on a list of point indices and wraps the result as a
 * mesh or scene node. The list is first put in counter-clockwise order, which the turn test in
 * Snip and the side test in InsideTriangle both depend on. A window of three neighbours then moves
 * round the list, cutting its middle vertex wherever Snip agrees. Meshes are triangulated in x and
 * z but keep the full points as vertices.
 */
#include "framework/geometry/Triangulator.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/geometry/MeshData.h"
#include "framework/geometry/Triangulation.h"

namespace geometry {

using engine::Vec2;
using engine::Vec3;

std::vector<int> Triangulator::Triangulate() const {
    std::vector<int> indices;
    const int n = static_cast<int>(m_points.size());
    if (n < 3)
        return indices;
    std::vector<int> V(static_cast<size_t>(n));
    if (Area() > 0) {
        for (int v = 0; v < n; ++v) V[static_cast<size_t>(v)] = v;
    } else {
        for (int v = 0; v < n; ++v) V[static_cast<size_t>(v)] = (n - 1) - v;
    }
    int nv = n;
    // The number of tries allowed without a clip, renewed after each success: 4 vertices get 8
    // tries.
    int count = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        // A guard that runs out means the outline is not simple: keep what was found.
        if ((count--) <= 0)
            break;
        int u = v;
        if (nv <= u)
            u = 0;
        v = u + 1;
        if (nv <= v)
            v = 0;
        int w = v + 1;
        if (nv <= w)
            w = 0;
        if (Snip(u, v, w, nv, V)) {
            indices.push_back(V[static_cast<size_t>(u)]);
            indices.push_back(V[static_cast<size_t>(v)]);
            indices.push_back(V[static_cast<size_t>(w)]);
            V.erase(V.begin() + v);
            --nv;
            count = 2 * nv;
        }
    }
    // Turns each triple round, so the output is clockwise for either input direction. A
    // counter-clockwise unit square collects 3,0,1,1,2,3 and returns 3,2,1,1,0,3.
    std::reverse(indices.begin(), indices.end());
    return indices;
}

float Triangulator::Area() const {
    const size_t n = m_points.size();
    float a = 0;
    // Starting p at the last point includes the closing edge. A counter-clockwise outline gives a
    // positive result, 1 for the unit square.
    for (size_t p = n - 1, q = 0; q < n; p = q++)
        a += m_points[p].x * m_points[q].y - m_points[q].x * m_points[p].y;
    return a * 0.5f;
}

bool Triangulator::Snip(int u, int v, int w, int n, const std::vector<int>& V) const {
    Vec2 A = m_points[static_cast<size_t>(V[static_cast<size_t>(u)])];
    Vec2 B = m_points[static_cast<size_t>(V[static_cast<size_t>(v)])];
    Vec2 C = m_points[static_cast<size_t>(V[static_cast<size_t>(w)])];
    // Only a strictly positive turn passes, so straight and reflex corners are refused.
    if (std::numeric_limits<float>::denorm_min() >
        ((B.x - A.x) * (C.y - A.y)) - ((B.y - A.y) * (C.x - A.x)))
        return false;
    for (int p = 0; p < n; ++p) {
        // u, v and w are positions in V, so another entry with the same coordinates as a corner is
        // still tested and blocks the ear.
        if (p == u || p == v || p == w)
            continue;
        if (InsideTriangle(A, B, C, m_points[static_cast<size_t>(V[static_cast<size_t>(p)])]))
            return false;
    }
    return true;
}

bool Triangulator::InsideTriangle(Vec2 A, Vec2 B, Vec2 C, Vec2 P) {
    float ax = C.x - B.x, ay = C.y - B.y;
    float bx = A.x - C.x, by = A.y - C.y;
    float cx = B.x - A.x, cy = B.y - A.y;
    float apx = P.x - A.x, apy = P.y - A.y;
    float bpx = P.x - B.x, bpy = P.y - B.y;
    float cpx = P.x - C.x, cpy = P.y - C.y;
    float aCROSSbp = ax * bpy - ay * bpx;
    float cCROSSap = cx * apy - cy * apx;
    float bCROSScp = bx * cpy - by * cpx;
    // Zero counts as inside, so edges belong to the triangle: (1,0) against (0,0), (2,0), (0,2)
    // gives 2, 2 and 0.
    return aCROSSbp >= 0.0f && bCROSScp >= 0.0f && cCROSSap >= 0.0f;
}

MeshData Triangulator::Build2DMeshData(const std::vector<Vec3>& points) {
    std::vector<Vec2> flat;
    flat.reserve(points.size());
    for (const auto& p : points) flat.emplace_back(p.x, p.z);
    MeshData mesh;
    mesh.m_lVertices = points;
    // flat has the order of points, so the indices fit m_lVertices unchanged.
    mesh.m_lTriangles = Triangulator(std::move(flat)).Triangulate();
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}

engine::GameObject* Triangulator::Generate2DMesh(const std::vector<Vec3>& points,
                                                 engine::Transform* parent,
                                                 const std::string& material,
                                                 const std::string& name) {
    engine::GameObject* go = CreateMeshObject(Build2DMeshData(points), parent, material, name);
    go->transform()->SetLocalPosition(Vec3(0, 0.0003f, 0));
    return go;
}

}  // namespace geometry

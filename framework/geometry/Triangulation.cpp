/*
 * Triangulates an outline in the x-y plane by clipping ears, then builds flat or prism meshes from
 * it and puts them on scene nodes. The clipping loop keeps positions and input indices in two
 * parallel lists and finishes with a fan once no reflex corner is left. The reflex and ear tests
 * both rest on the same ray cast, so the tolerance rules in IsDetectIntersect shape both.
 * CreateMeshObject leaves the node's position to its caller.
 */
#include "framework/geometry/Triangulation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "framework/geometry/GeneratedMesh.h"
#include "framework/geometry/MeshData.h"

namespace geometry {

using engine::Vec3;

namespace {

int Prev(int i, int n) {
    return i == 0 ? n - 1 : i - 1;
}
int Next(int i, int n) {
    return i == n - 1 ? 0 : i + 1;
}

std::vector<Vec3> Without(const std::vector<Vec3>& verts, int skip) {
    std::vector<Vec3> out;
    out.reserve(verts.size() - 1);
    for (int i = 0; i < static_cast<int>(verts.size()); ++i)
        if (i != skip)
            out.push_back(verts[static_cast<size_t>(i)]);
    return out;
}

// A corner is reflex when the polygon without it contains it, which works for either winding.
// Taking (2,1) out of (0,0), (4,0), (4,4), (2,1), (0,4) leaves a square; the upward ray from (2,1)
// hits only its top edge, so the corner is reflex.
bool IsReflex(int i, const std::vector<Vec3>& verts) {
    return Triangulation::IsPointInsidePolygon(verts[static_cast<size_t>(i)], Without(verts, i));
}

}  // namespace

std::vector<int> Triangulation::WidelyTriangleIndex(const std::vector<Vec3>& verts) {
    // The other overload erases from its lists, so it is given copies and the caller's outline
    // survives.
    std::vector<Vec3> work = verts;
    std::vector<int> indexes(verts.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int>(i);
    return WidelyTriangleIndex(work, indexes);
}

std::vector<int> Triangulation::WidelyTriangleIndex(std::vector<Vec3>& verts,
                                                    std::vector<int>& indexes) {
    std::vector<int> result;
    // Each clipped ear shortens the lists by one; a loop does what the recursion on the
    // shortened lists would, without a stack frame per vertex.
    for (;;) {
        const int n = static_cast<int>(verts.size());
        if (n <= 3) {
            std::vector<int> fan = ConvexTriangleIndex(verts, indexes);
            result.insert(result.end(), fan.begin(), fan.end());
            return result;
        }
        // Filled only up to the first reflex corner. Past that, false means not tested yet, so the
        // ear search calls IsReflex itself for c > reflex.
        std::vector<bool> convex(static_cast<size_t>(n), false);
        int reflex = -1;
        for (int i = 0; i < n; ++i) {
            if (IsReflex(i, verts)) {
                reflex = i;
                break;
            }
            convex[static_cast<size_t>(i)] = true;
        }
        if (reflex < 0) {
            std::vector<int> fan = ConvexTriangleIndex(verts, indexes);
            result.insert(result.end(), fan.begin(), fan.end());
            return result;
        }
        int ear = -1;
        for (int c = 0; c < n; ++c) {
            if (c <= reflex && !convex[static_cast<size_t>(c)])
                continue;
            if (c > reflex && IsReflex(c, verts))
                continue;
            if (IsFragementIndex(c, verts)) {
                ear = c;
                break;
            }
        }
        if (ear < 0) {
            // The caller gets the triangles clipped so far, possibly none; only the log tells that
            // the outline was not finished.
            engine::log::Error("数据有误找不到可划分顶点");
            return result;
        }
        result.push_back(indexes[static_cast<size_t>(Prev(ear, n))]);
        result.push_back(indexes[static_cast<size_t>(ear)]);
        result.push_back(indexes[static_cast<size_t>(Next(ear, n))]);
        // Both lists lose the same position to stay parallel: after clipping position 1 of 0, 1,
        // 2, 3, position 1 stands for input vertex 2.
        verts.erase(verts.begin() + ear);
        indexes.erase(indexes.begin() + ear);
    }
}

std::vector<int> Triangulation::ConvexTriangleIndex(const std::vector<Vec3>& verts,
                                                    const std::vector<int>& indexes) {
    std::vector<int> result;
    size_t m = verts.size();
    // Five entries whose last repeats the first are fanned as four, giving (0,1,2) and (0,2,3);
    // the repeat would add a flat triangle.
    if (m >= 2 && Vector3Equal(verts.front(), verts.back()))
        --m;
    for (size_t i = 0; i + 3 <= m; ++i) {
        result.push_back(indexes[0]);
        result.push_back(indexes[i + 1]);
        result.push_back(indexes[i + 2]);
    }
    return result;
}

bool Triangulation::IsPointInsidePolygon(Vec3 point, const std::vector<Vec3>& polygonVerts) {
    const size_t n = polygonVerts.size();
    if (n < 2)
        return false;
    engine::Ray ray{point, Vec3(0, 1, 0)};
    int crossings = 0;
    for (size_t i = 1; i < n; ++i)
        if (IsDetectIntersect(ray, polygonVerts[i - 1], polygonVerts[i]))
            ++crossings;
    // An open outline needs its closing edge tested here; a closed one had it in the loop.
    if (!Vector3Equal(polygonVerts.front(), polygonVerts.back()) &&
        IsDetectIntersect(ray, polygonVerts[n - 1], polygonVerts[0]))
        ++crossings;
    return crossings % 2 == 1;
}

// Does not look at the turn at index, so the caller must rule out reflex corners first.
bool Triangulation::IsFragementIndex(int index, const std::vector<Vec3>& verts) {
    const int n = static_cast<int>(verts.size());
    const int a = Prev(index, n), c = Next(index, n);
    const std::vector<Vec3> triangle{verts[static_cast<size_t>(a)],
                                     verts[static_cast<size_t>(index)],
                                     verts[static_cast<size_t>(c)]};
    for (int i = 0; i < n; ++i) {
        if (i == a || i == index || i == c)
            continue;
        if (IsPointInsidePolygon(verts[static_cast<size_t>(i)], triangle))
            return false;
    }
    return true;
}

bool Triangulation::IsDetectIntersect(const engine::Ray& ray, Vec3 p1, Vec3 p2) {
    const double ox = ray.origin.x, oy = ray.origin.y;
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    // An upright edge is not counted, which also keeps the division below away from zero.
    if (floatEqual(x1, x2))
        return false;
    const double y = floatEqual(y1, y2) ? y1 : y1 + (ox - x1) * (y2 - y1) / (x2 - x1);
    // Heights within the tolerance pass, so a point lying on the edge itself can count as a
    // crossing.
    if (floatLess(y, oy))
        return false;
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    // The left end is excluded and the right end included. Below a peak at x = 1 that joins edges
    // spanning 0 to 1 and 1 to 2, only the first counts, so the parity holds.
    return floatGreat(ox, minX) && !floatGreat(ox, maxX);
}

MeshData Triangulation::Build2DMeshData(const std::vector<Vec3>& points) {
    MeshData mesh;
    mesh.m_lVertices = points;
    mesh.m_lTriangles = WidelyTriangleIndex(points);
    mesh.m_lNormals.assign(points.size(), Vec3(0, 0, 0));
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}

MeshData Triangulation::Build3DMeshData(const std::vector<Vec3>& points, Vec3 up) {
    MeshData mesh;
    const int n = static_cast<int>(points.size());
    std::vector<Vec3> top;
    top.reserve(points.size());
    for (const auto& p : points) top.push_back(p + up * 0.01f);
    mesh.m_lVertices = top;
    // The walls get their own copies of the top points and share no vertex with the top face.
    // Lifted point i sits at n + 2i, input point i at n + 2i + 1.
    for (int i = 0; i < n; ++i) {
        mesh.m_lVertices.push_back(top[static_cast<size_t>(i)]);
        mesh.m_lVertices.push_back(points[static_cast<size_t>(i)]);
    }
    mesh.m_lTriangles = WidelyTriangleIndex(top);
    // Without points, the closing wall would write index -2.
    if (n > 0) {
        auto side = [&](int a, int b, int c) {
            mesh.m_lTriangles.push_back(a + n);
            mesh.m_lTriangles.push_back(b + n);
            mesh.m_lTriangles.push_back(c + n);
        };
        for (int i = 0; i + 1 < n; ++i) {
            // Two triangles per wall: for n = 4 and i = 0 they are (4,5,6) and (6,5,7) once side
            // has added n.
            side(2 * i, 2 * i + 1, 2 * i + 2);
            side(2 * i + 2, 2 * i + 1, 2 * i + 3);
        }
        // Joins the last pair back to the first, for n = 4 as (10,11,4) and (4,11,5). The
        // underside gets no triangles.
        side(2 * n - 2, 2 * n - 1, 0);
        side(0, 2 * n - 1, 1);
    }
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}

engine::GameObject* CreateMeshObject(MeshData mesh, engine::Transform* parent,
                                     const std::string& material, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalScale(Vec3(1, 1, 1));
    go->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    auto* gm = go->AddComponent<GeneratedMesh>();
    gm->m_oMesh = std::move(mesh);
    gm->m_sMaterial = material;
    gm->m_bCollider = true;
    return go;
}

engine::GameObject* Triangulation::Generate2DMesh(const std::vector<Vec3>& points,
                                                  engine::Transform* parent,
                                                  const std::string& material,
                                                  const std::string& name) {
    engine::GameObject* go = CreateMeshObject(Build2DMeshData(points), parent, material, name);
    // Set here because CreateMeshObject fixes only scale and rotation.
    go->transform()->SetLocalPosition(Vec3(0, 0.0003f, 0));
    return go;
}

engine::GameObject* Triangulation::Generate3DMesh(const std::vector<Vec3>& points,
                                                  engine::Transform* parent,
                                                  const std::string& material,
                                                  const std::string& name) {
    Vec3 up = parent ? parent->up() : Vec3(0, 1, 0);
    engine::GameObject* go = CreateMeshObject(Build3DMeshData(points, up), parent, material, name);
    go->transform()->SetLocalPosition(Vec3(0, 0.0003f, 0));
    return go;
}

}  // namespace geometry

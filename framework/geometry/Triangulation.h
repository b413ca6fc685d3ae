#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace geometry {

struct MeshData;

// Ear clipping of simple polygons in the x-y plane, recursive, with a ray-cast containment test
// and a fixed tolerance of 1e-7 compared in double precision. Triangles keep the winding of the
// input outline.
class Triangulation {
public:
    static constexpr double kTolerance = 1e-7;

    static bool floatLess(double a, double b) { return b - a > kTolerance; }
    static bool floatGreat(double a, double b) { return a - b > kTolerance; }
    static bool floatEqual(double a, double b) { return std::abs(a - b) < kTolerance; }
    static bool Vector3Equal(engine::Vec3 a, engine::Vec3 b) {
        return floatEqual(a.x, b.x) && floatEqual(a.y, b.y) && floatEqual(a.z, b.z);
    }

    // Index triples into `verts` for a simple polygon of any shape.
    static std::vector<int> WidelyTriangleIndex(const std::vector<engine::Vec3>& verts);
    // The same with the caller's index list; both lists are consumed.
    static std::vector<int> WidelyTriangleIndex(std::vector<engine::Vec3>& verts,
                                                std::vector<int>& indexes);
    // A fan for a convex outline; a last vertex repeating the first is ignored.
    static std::vector<int> ConvexTriangleIndex(const std::vector<engine::Vec3>& verts,
                                                const std::vector<int>& indexes);

    // Odd number of edges crossed by a ray from `point` towards +y.
    static bool IsPointInsidePolygon(engine::Vec3 point,
                                     const std::vector<engine::Vec3>& polygonVerts);
    // The triangle (index-1, index, index+1) holds none of the other vertices.
    static bool IsFragementIndex(int index, const std::vector<engine::Vec3>& verts);
    // Whether the +y ray counts the edge p1-p2; half-open in x so a shared vertex counts once.
    static bool IsDetectIntersect(const engine::Ray& ray, engine::Vec3 p1, engine::Vec3 p2);

    // Flat mesh: vertices `points`, triangles WidelyTriangleIndex(points), normals recalculated.
    static MeshData Build2DMeshData(const std::vector<engine::Vec3>& points);
    // Thin prism: n top points (points + up * 0.01), then n pairs (top i, input i).
    static MeshData Build3DMeshData(const std::vector<engine::Vec3>& points, engine::Vec3 up);

    // New node `name` under `parent` at local (0, 0.0003, 0) carrying the mesh, drawn with
    // `material` and colliding with the same triangles.
    static engine::GameObject* Generate2DMesh(const std::vector<engine::Vec3>& points,
                                              engine::Transform* parent,
                                              const std::string& material, const std::string& name);
    // The same set-up for the prism; the top face is lifted along the parent's up direction.
    static engine::GameObject* Generate3DMesh(const std::vector<engine::Vec3>& points,
                                              engine::Transform* parent,
                                              const std::string& material, const std::string& name);
};

// Shared by the mesh builders: a node under `parent` with no rotation and scale 1 that carries
// `mesh` as a GeneratedMesh with a collision mesh.
engine::GameObject* CreateMeshObject(MeshData mesh, engine::Transform* parent,
                                     const std::string& material, const std::string& name);

}  // namespace geometry

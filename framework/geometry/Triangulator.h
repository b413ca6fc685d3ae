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

// The classic ear-clipping routine on 2D points. Whatever the input's winding, the triangles
// come out clockwise in (x, y).
class Triangulator {
public:
    explicit Triangulator(std::vector<engine::Vec2> points) : m_points(std::move(points)) {}

    // Index triples; what was found so far when the guard runs out.
    std::vector<int> Triangulate() const;
    // Signed area, positive for counter-clockwise points.
    float Area() const;
    bool Snip(int u, int v, int w, int n, const std::vector<int>& V) const;
    // On or inside the triangle (A, B, C) given counter-clockwise.
    static bool InsideTriangle(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 P);

    // The 3D points projected to (x, z), triangulated; set up like Triangulation's flat mesh.
    static MeshData Build2DMeshData(const std::vector<engine::Vec3>& points);
    static engine::GameObject* Generate2DMesh(const std::vector<engine::Vec3>& points,
                                              engine::Transform* parent,
                                              const std::string& material, const std::string& name);

private:
    std::vector<engine::Vec2> m_points;
};

}  // namespace geometry

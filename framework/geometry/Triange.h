#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace geometry {

struct MeshData;

enum class CompareAxle { X = 0, Y = 1, Z = 2 };

// Ear clipping on a circular linked list. A vertex is reflex when the chosen axis component of
// (N - last) x (next - N) is positive; with axis Y the outline lies in the x-z plane and is
// expected counter-clockwise in (x, z), and the triangles keep that winding. Containment is
// judged in the x-z plane, points on an edge counting as inside.
class Triange {
public:
    struct Node {
        int id = 0;
        engine::Vec3 vertex{0, 0, 0};
        Node* lastNode = nullptr;
        Node* nextNode = nullptr;
    };

    class NodeManager {
    public:
        explicit NodeManager(const std::vector<engine::Vec3>& vertexs);
        int LinkedListLength() const { return static_cast<int>(_nodeList.size()); }
        Node* FirstNode() const { return _nodeList.empty() ? nullptr : _nodeList.front(); }
        // Takes the node out of the ring and links its neighbours to each other.
        void Remove(Node* node);

    private:
        std::vector<std::unique_ptr<Node>> m_lStore;  // every node, alive as long as the manager
        std::vector<Node*> _nodeList;                 // the ring's nodes in input order
    };

    // One clipping step: convex and reflex nodes in walk order, and the ears found.
    struct SplitResult {
        std::vector<Node*> tuVert;
        std::vector<Node*> aoVert;
        std::vector<Node*> ears;
    };

    explicit Triange(std::vector<engine::Vec3> polygonVertexs);

    void SetCompareAxle(CompareAxle axle) { _compareAxle = axle; }
    // Index triples into the input, or none (after logging "null") when a step finds no ear.
    std::optional<std::vector<int>> GetTriangles();
    // Clips one ear; none when there is no ear.
    std::optional<SplitResult> SplitPolygon();

    static bool IsInTriange(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);

    // One vertex per triangle corner, triangles (k, k+2, k+1), normals = position with y = 0,
    // normalised; none when the outline cannot be triangulated.
    static std::optional<MeshData> Build2DMeshData(const std::vector<engine::Vec3>& points);
    // Node `name` under `parent` at world position `center` on the layer "AreaLayer".
    static engine::GameObject* Generate2DMesh(const std::vector<engine::Vec3>& points,
                                              engine::Transform* parent, engine::Vec3 center,
                                              const std::string& material, const std::string& name);

private:
    CompareAxle _compareAxle = CompareAxle::Y;
    std::vector<engine::Vec3> _polygonVertexs;
    std::vector<int> _vertexsSequence;
    NodeManager _nodeManager;
};

}  // namespace geometry

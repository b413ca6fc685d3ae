/*
 * Clips ears off an outline until two nodes are left, then turns the index triples into a mesh and
 * a scene node. The outline is held as a ring: each step walks it, sorts the nodes by turn
 * direction, removes one ear and appends its triple to the sequence. An instance is used up by
 * this, since the ring is not rebuilt. A failed step travels up as an empty optional and ends as a
 * null node pointer.
 */
#include "framework/geometry/Triange.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "framework/geometry/MeshData.h"
#include "framework/geometry/Triangulation.h"

namespace geometry {

using engine::Vec3;

Triange::NodeManager::NodeManager(const std::vector<Vec3>& vertexs) {
    const size_t n = vertexs.size();
    m_lStore.reserve(n);
    _nodeList.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        auto node = std::make_unique<Node>();
        node->id = static_cast<int>(i);
        node->vertex = vertexs[i];
        _nodeList.push_back(node.get());
        m_lStore.push_back(std::move(node));
    }
    // The ends wrap: with n = 4, node 0 gets node 3 as lastNode and node 3 gets node 0 as
    // nextNode.
    for (size_t i = 0; i < n; ++i) {
        _nodeList[i]->lastNode = _nodeList[i == 0 ? n - 1 : i - 1];
        _nodeList[i]->nextNode = _nodeList[i + 1 == n ? 0 : i + 1];
    }
}

void Triange::NodeManager::Remove(Node* node) {
    for (auto it = _nodeList.begin(); it != _nodeList.end(); ++it) {
        if (*it == node) {
            _nodeList.erase(it);
            break;
        }
    }
    // The removed node keeps its own links and stays alive in m_lStore, so pointers in a returned
    // SplitResult remain valid.
    node->lastNode->nextNode = node->nextNode;
    node->nextNode->lastNode = node->lastNode;
}

// The nodes are built from the member, not from the moved-from parameter, which relies on
// _polygonVertexs being declared before _nodeManager.
Triange::Triange(std::vector<Vec3> polygonVertexs)
    : _polygonVertexs(std::move(polygonVertexs)), _nodeManager(_polygonVertexs) {}

std::optional<std::vector<int>> Triange::GetTriangles() {
    // A ring of n nodes gives n - 2 triples, so 5 points return 9 indices. Fewer than 3 points
    // return an empty list, not none.
    while (_nodeManager.LinkedListLength() > 2) {
        if (!SplitPolygon()) {
            engine::log::Warn("null");
            return std::nullopt;
        }
    }
    return _vertexsSequence;
}

std::optional<Triange::SplitResult> Triange::SplitPolygon() {
    SplitResult result;
    const int axis = static_cast<int>(_compareAxle);
    const int count = _nodeManager.LinkedListLength();
    Node* node = _nodeManager.FirstNode();
    for (int i = 0; i < count; ++i, node = node->nextNode) {
        Vec3 turn = glm::cross(node->vertex - node->lastNode->vertex,
                               node->nextNode->vertex - node->vertex);
        // A straight corner gives 0 and counts as convex, so it may be clipped as a flat triangle.
        if (turn[axis] > 0)
            result.aoVert.push_back(node);
        else
            result.tuVert.push_back(node);
    }
    for (Node* c : result.tuVert) {
        bool blocked = false;
        // Covers the nodes outside the candidate triangle. With three nodes left there are none,
        // so the first convex node is an ear.
        for (Node* other = c->nextNode->nextNode; other != c->lastNode; other = other->nextNode) {
            if (IsInTriange(other->vertex, c->lastNode->vertex, c->vertex, c->nextNode->vertex)) {
                blocked = true;
                break;
            }
        }
        if (!blocked)
            result.ears.push_back(c);
    }
    if (result.ears.empty())
        return std::nullopt;
    Node* ear = result.ears.front();
    _vertexsSequence.push_back(ear->lastNode->id);
    _vertexsSequence.push_back(ear->id);
    _vertexsSequence.push_back(ear->nextNode->id);
    _nodeManager.Remove(ear);
    return result;
}

bool Triange::IsInTriange(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // The engine's vector equality: closer than 1e-5.
    auto same = [](Vec3 u, Vec3 v) { return glm::length(u - v) < 1e-5f; };
    // A vertex that merely repeats a corner's position does not block the ear.
    if (same(p, a) || same(p, b) || same(p, c))
        return false;
    Vec3 pa = p - a, pb = p - b, pc = p - c;
    // Matching signs put p on the same side of all three edges, whichever way the triangle winds.
    // With a (0,0), b (2,0), c (0,2) in x-z, p (1,0) gives 0, -2, -2 and is inside.
    float t1 = glm::cross(pa, pb).y, t2 = glm::cross(pb, pc).y, t3 = glm::cross(pc, pa).y;
    return (t1 >= 0 && t2 >= 0 && t3 >= 0) || (t1 <= 0 && t2 <= 0 && t3 <= 0);
}

std::optional<MeshData> Triange::Build2DMeshData(const std::vector<Vec3>& points) {
    Triange triange(points);
    triange.SetCompareAxle(CompareAxle::Y);
    auto triangles = triange.GetTriangles();
    if (!triangles)
        return std::nullopt;
    MeshData mesh;
    const size_t count = triangles->size();
    mesh.m_lVertices.reserve(count);
    for (int index : *triangles) mesh.m_lVertices.push_back(points[static_cast<size_t>(index)]);
    mesh.m_lTriangles.reserve(count);
    for (size_t k = 0; k + 2 < count; k += 3) {
        mesh.m_lTriangles.push_back(static_cast<int>(k));
        // Swapping the last two corners reverses the clipper's winding: six corners become 0, 2, 1
        // and 3, 5, 4.
        mesh.m_lTriangles.push_back(static_cast<int>(k + 2));
        mesh.m_lTriangles.push_back(static_cast<int>(k + 1));
    }
    mesh.RecalculateBounds();
    mesh.m_lNormals.reserve(count);
    for (const auto& v : mesh.m_lVertices) mesh.m_lNormals.push_back(SafeNormalize({v.x, 0, v.z}));
    mesh.RecalculateTangents();
    return mesh;
}

engine::GameObject* Triange::Generate2DMesh(const std::vector<Vec3>& points,
                                            engine::Transform* parent, Vec3 center,
                                            const std::string& material, const std::string& name) {
    auto mesh = Build2DMeshData(points);
    // Returns before a node is created, so a failed outline adds nothing to the scene.
    if (!mesh)
        return nullptr;
    engine::GameObject* go = CreateMeshObject(std::move(*mesh), parent, material, name);
    go->transform()->SetPosition(center);
    int layer = engine::Layers::NameToLayer("AreaLayer");
    if (layer >= 0)
        go->SetLayer(layer);
    else
        engine::log::Warn("layer AreaLayer is not defined; {} stays on layer {}", name,
                          go->layer());
    return go;
}

}  // namespace geometry

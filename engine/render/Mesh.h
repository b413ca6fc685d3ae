#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
};

struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0, 0, 0, 0};
};

// Triangle geometry kept on the CPU and uploaded when first drawn after a change. Front faces
// wind clockwise seen from outside (left-handed world). Sub-meshes are index ranges, one per
// material slot.
class Mesh : public Asset {
    TC_ASSET(Mesh)
public:
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
    };
    // One piece for CombineMeshes: a mesh (one sub-mesh of it or all) under a matrix.
    struct CombineInstance {
        std::shared_ptr<Mesh> mesh;
        Mat4 transform{1.0f};
        int subMeshIndex = -1;  // -1: every sub-mesh
    };

    Mesh() = default;
    ~Mesh() override;

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // empty: recomputed by RecalculateNormals on upload
    std::vector<Vec2> uv;       // empty: zeros
    std::vector<Color> colors;  // empty: white
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindposes;
    // Closed meshes with consistent winding skip their back faces; meshes built from lists
    // draw both sides unless the builder vouches for its winding.
    bool cullBackFaces = false;

    // Replaces the index list with one sub-mesh.
    void SetTriangles(std::vector<uint32_t> indices);
    // Sets sub-mesh `index` (growing the list), appending its indices.
    void AddSubMesh(const std::vector<uint32_t>& indices);
    const std::vector<uint32_t>& triangles() const { return m_lIndices; }
    const std::vector<SubMesh>& subMeshes() const { return m_lSubMeshes; }
    int subMeshCount() const { return static_cast<int>(m_lSubMeshes.size()); }
    std::vector<uint32_t> GetTriangles(int subMesh) const;
    int vertexCount() const { return static_cast<int>(vertices.size()); }

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return m_oBounds; }
    // Call after editing the public lists so the GPU copy is refreshed.
    void MarkChanged();
    uint64_t version() const { return m_iVersion; }

    // Merges pieces with their matrices applied (normals by the inverse transpose). With
    // mergeSubMeshes every piece lands in one sub-mesh, otherwise each piece is its own.
    static std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& pieces,
                                         bool mergeSubMeshes = true);

    // ---- procedural primitives, centred on the origin, unit-sized by default
    static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 18, int stacks = 12);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int slices = 18);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int slices = 18);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int slices = 18,
                                         int stacks = 5);
    static std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.2f, int slices = 24,
                                       int sides = 10);
    // A unit quad in the x-y plane facing -z (towards a default camera).
    static std::shared_ptr<Mesh> Quad(Vec2 size = {1, 1});
    // "Cube"/"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Torus", "Quad": a shared
    // unit-sized mesh; null for an unknown name.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);
    // The same shape with its round directions cut into `detail` (0..1] of the segments of
    // Primitive(name), at least a few; shared per name and segment count.
    static std::shared_ptr<Mesh> Primitive(std::string_view name, float detail);
    // Segments around of Primitive(name) (0 for shapes without round directions).
    static int PrimitiveSegments(std::string_view name);

    // Coarser stand-ins: lods[i].mesh is drawn instead of this mesh while one unit of the mesh's
    // own space covers at most lods[i].maxPixelsPerUnit pixels on screen (ascending).
    struct Lod {
        float maxPixelsPerUnit = 0;
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<Lod> lods;
    Mesh* ForDensity(float pixelsPerUnit) {
        for (auto& l : lods)
            if (pixelsPerUnit <= l.maxPixelsPerUnit && l.mesh)
                return l.mesh.get();
        return this;
    }

    // ---- renderer side
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        unsigned generation = 0;
    };
    Gpu& gpu() { return m_oGpu; }
    void ReleaseGpu();

private:
    std::vector<uint32_t> m_lIndices;
    std::vector<SubMesh> m_lSubMeshes;
    Bounds m_oBounds;
    uint64_t m_iVersion = 1;
    Gpu m_oGpu;
};

}  // namespace engine

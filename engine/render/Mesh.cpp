/*
 * Builds and edits triangle meshes and generates the built-in shapes. Shape functions feed
 * vertices with outward normals to a Builder, which settles each triangle's winding from those
 * normals and hands over a finished Mesh. Submeshes are ranges in one index list, and changes to
 * that list raise a version number. Primitive caches built-in shapes by name and segment count, so
 * callers asking for the same one share a mesh.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "engine/render/internal/GLContext.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Collects vertices and triangles; triangles are turned to face along their vertices'
// normals (clockwise seen from outside in the left-handed world).
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> indices;

    // A zero normal is kept as it is, since normalising it would divide by zero. The returned
    // index is what Tri and QuadIdx take.
    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh->vertices.push_back(p);
        mesh->normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : n);
        mesh->uv.push_back(uv);
        return static_cast<uint32_t>(mesh->vertices.size() - 1);
    }
    // Callers may pass the corners in either order. The normals must be in place first, since the
    // cross product is compared with their sum and two corners are swapped when they disagree.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        auto& v = mesh->vertices;
        Vec3 cr = glm::cross(v[b] - v[a], v[c] - v[a]);
        // The cross product is twice the triangle's area long, so its square is near zero for a
        // sliver, which would have no reliable direction.
        if (glm::dot(cr, cr) < 1e-14f)
            return;  // degenerate (pole caps)
        Vec3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        if (glm::dot(cr, n) < 0)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners go round the edge in order; the quad is split along a to c.
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Ends the builder's use, as the indices are moved out. Passing false leaves back faces drawn,
    // for flat shapes seen from both sides.
    std::shared_ptr<Mesh> Done(bool closed = true) {
        mesh->cullBackFaces = closed;
        mesh->SetTriangles(std::move(indices));
        mesh->RecalculateBounds();
        return mesh;
    }
};

// A surface of revolution about y from a profile of (radius, y, normal radial part, normal y).
void Revolve(Builder& b, const std::vector<Vec4>& profile, int slices) {
    int rows = static_cast<int>(profile.size());
    // Rows start after the vertices already there, so several surfaces can share a builder.
    uint32_t base = static_cast<uint32_t>(b.mesh->vertices.size());
    for (int r = 0; r < rows; ++r) {
        // The first column is repeated at the end so the texture's u can reach 1 at the seam,
        // which makes slices + 1 vertices per row.
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * kPi * s / slices;
            float c = std::cos(a), sn = std::sin(a);
            const Vec4& p = profile[r];
            b.Vertex({p.x * c, p.y, p.x * sn}, {p.z * c, p.w, p.z * sn},
                     {static_cast<float>(s) / slices,
                      rows > 1 ? static_cast<float>(r) / (rows - 1) : 0});
        }
    }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < slices; ++s) {
            // With 18 slices a row is 19 vertices, so row 1, slice 2 starts at base + 21 and the
            // vertex in the next row is base + 40.
            uint32_t i0 = base + r * (slices + 1) + s, i1 = i0 + 1;
            uint32_t j0 = i0 + (slices + 1), j1 = j0 + 1;
            b.QuadIdx(i0, i1, j1, j0);
        }
}

// The rim has its own vertices with the cap's normal, so the edge between cap and side stays sharp
// in the lighting.
void Disc(Builder& b, float radius, float y, bool up, int slices) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.mesh->vertices.size());
    for (int s = 0; s <= slices; ++s) {
        float a = 2 * kPi * s / slices;
        b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < slices; ++s) b.Tri(centre, first + s, first + s + 1);
}

}  // namespace

Mesh::~Mesh() {
    ReleaseGpu();
}

// Replaces every submesh with a single one covering all the indices.
void Mesh::SetTriangles(std::vector<uint32_t> indices) {
    m_lIndices = std::move(indices);
    m_lSubMeshes = {SubMesh{0, static_cast<uint32_t>(m_lIndices.size())}};
    MarkChanged();
}

void Mesh::AddSubMesh(const std::vector<uint32_t>& indices) {
    // The start is taken before the append. Indices refer to the mesh's entire vertex array, not
    // to a part belonging to the submesh.
    SubMesh sm{static_cast<uint32_t>(m_lIndices.size()), static_cast<uint32_t>(indices.size())};
    m_lIndices.insert(m_lIndices.end(), indices.begin(), indices.end());
    m_lSubMeshes.push_back(sm);
    MarkChanged();
}

std::vector<uint32_t> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        return {};
    const auto& sm = m_lSubMeshes[subMesh];
    return {m_lIndices.begin() + sm.indexStart, m_lIndices.begin() + sm.indexStart + sm.indexCount};
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < m_lIndices.size(); i += 3) {
        uint32_t a = m_lIndices[i], b = m_lIndices[i + 1], c = m_lIndices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // Left unnormalised, so larger triangles weigh more in the shared vertex normal.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Vertices used by no valid triangle, or whose normals cancel out, point up.
    for (auto& n : normals) n = glm::dot(n, n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_oBounds = {};
        return;
    }
    Vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Stored as centre and half-size: a span from 0 to 2 gives 1 and 1.
    m_oBounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Writing to the public vertex arrays does not raise the version by itself, so call this after
// such edits.
void Mesh::MarkChanged() {
    ++m_iVersion;
}

std::shared_ptr<Mesh> Mesh::Combine(const std::vector<CombineInstance>& pieces,
                                    bool mergeSubMeshes) {
    auto out = std::make_shared<Mesh>();
    std::vector<uint32_t> merged;
    bool anyColors = false;
    // Settled before copying, so the colours end up either empty or one per vertex; pieces without
    // any are filled with white.
    for (auto& p : pieces)
        if (p.mesh && !p.mesh->colors.empty())
            anyColors = true;
    for (auto& p : pieces) {
        if (!p.mesh)
            continue;
        const Mesh& m = *p.mesh;
        uint32_t base = static_cast<uint32_t>(out->vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: scaling x by 2
        // turns (1, 1, 0) into (0.5, 1, 0) before normalising.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            out->vertices.push_back(Vec3(p.transform * Vec4(m.vertices[i], 1)));
            Vec3 n = i < m.normals.size() ? nm * m.normals[i] : Vec3(0, 1, 0);
            out->normals.push_back(glm::dot(n, n) > 0 ? glm::normalize(n) : n);
            out->uv.push_back(i < m.uv.size() ? m.uv[i] : Vec2(0));
            if (anyColors)
                out->colors.push_back(i < m.colors.size() ? m.colors[i] : Color::White());
            if (!m.boneWeights.empty()) {
                // Gives default weights to vertices of earlier pieces that had none. If 8 came
                // before, the resize makes 8 entries and the push adds the ninth, keeping both
                // arrays in step.
                out->boneWeights.resize(out->vertices.size() - 1);
                out->boneWeights.push_back(i < m.boneWeights.size() ? m.boneWeights[i]
                                                                    : BoneWeight{});
            }
        }
        std::vector<uint32_t> idx;
        // A negative index takes all of the piece's triangles.
        if (p.subMeshIndex < 0) {
            idx = m.triangles();
        } else {
            idx = m.GetTriangles(p.subMeshIndex);
        }
        for (auto& i : idx) i += base;
        // Unmerged, each piece with a mesh becomes one submesh in order. Pieces without a mesh add
        // none, so later submesh numbers shift down.
        if (mergeSubMeshes) {
            merged.insert(merged.end(), idx.begin(), idx.end());
        } else {
            out->AddSubMesh(idx);
        }
    }
    // Covers pieces without weights that follow the last weighted one.
    if (!out->boneWeights.empty())
        out->boneWeights.resize(out->vertices.size());
    if (mergeSubMeshes)
        out->SetTriangles(std::move(merged));
    out->RecalculateBounds();
    return out;
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : axes) {
        // Any axis not parallel to n will do; the cross product then gives the third.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        uint32_t i[4];
        const Vec2 c[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Corners are picked on a cube from -1 to 1 and scaled by the half-size. Each face has
        // four vertices of its own, so its normal stays flat.
        for (int k = 0; k < 4; ++k)
            i[k] = b.Vertex((n + u * c[k].x + v * c[k].y) * h, n,
                            {(c[k].x + 1) * 0.5f, (c[k].y + 1) * 0.5f});
        b.QuadIdx(i[0], i[1], i[2], i[3]);
    }
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int slices, int stacks) {
    Builder b;
    std::vector<Vec4> profile;
    for (int i = 0; i <= stacks; ++i) {
        // Runs from the bottom pole to the top. The pole rows have almost no radius, so Tri drops
        // the collapsed half of each quad there.
        float phi = -kPi / 2 + kPi * i / stacks;
        profile.push_back(
            {radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    Revolve(b, profile, slices);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int slices) {
    Builder b;
    float h = height * 0.5f;
    Revolve(b, {{radius, -h, 1, 0}, {radius, h, 1, 0}}, slices);
    Disc(b, radius, h, true, slices);
    Disc(b, radius, -h, false, slices);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int slices) {
    Builder b;
    float h = height * 0.5f;
    float len = std::sqrt(radius * radius + height * height);
    // The normal is perpendicular to the slanted side: radius 0.5 and height 1 give about 0.894
    // outwards and 0.447 up.
    float nr = height / len, ny = radius / len;
    // The tip is a ring of zero radius so each slice gets its own normal.
    Revolve(b, {{radius, -h, nr, ny}, {0, h, nr, ny}}, slices);
    Disc(b, radius, -h, false, slices);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int slices, int stacks) {
    Builder b;
    // The height includes both round ends: height 2 and radius 0.5 leave 0.5 on each side of the
    // middle. A height below twice the radius gives a plain sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Vec4> profile;
    for (int i = 0; i <= stacks; ++i) {
        float phi = -kPi / 2 + (kPi / 2) * i / stacks;
        profile.push_back(
            {radius * std::cos(phi), radius * std::sin(phi) - half, std::cos(phi), std::sin(phi)});
    }
    // This half starts at the same radius as the last row below, so joining the two rows forms the
    // straight wall.
    for (int i = 0; i <= stacks; ++i) {
        float phi = (kPi / 2) * i / stacks;
        profile.push_back(
            {radius * std::cos(phi), radius * std::sin(phi) + half, std::cos(phi), std::sin(phi)});
    }
    Revolve(b, profile, slices);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Torus(float radius, float tube, int slices, int sides) {
    Builder b;
    for (int i = 0; i <= slices; ++i) {
        float a = 2 * kPi * i / slices;
        Vec3 dir{std::cos(a), 0, std::sin(a)};
        // Both loops repeat their first position for the texture seams. The radius reaches the
        // tube's centre, so 0.5 with a tube of 0.2 extends to 0.7.
        for (int j = 0; j <= sides; ++j) {
            float t = 2 * kPi * j / sides;
            Vec3 n = dir * std::cos(t) + Vec3(0, std::sin(t), 0);
            b.Vertex(dir * radius + n * tube, n,
                     {static_cast<float>(i) / slices, static_cast<float>(j) / sides});
        }
    }
    for (int i = 0; i < slices; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t a = i * (sides + 1) + j, c = (i + 1) * (sides + 1) + j;
            b.QuadIdx(a, a + 1, c + 1, c);
        }
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Quad(Vec2 size) {
    Builder b;
    Vec2 h = size * 0.5f;
    Vec3 n{0, 0, -1};
    uint32_t a = b.Vertex({-h.x, -h.y, 0}, n, {0, 0});
    uint32_t c = b.Vertex({h.x, -h.y, 0}, n, {1, 0});
    uint32_t d = b.Vertex({h.x, h.y, 0}, n, {1, 1});
    uint32_t e = b.Vertex({-h.x, h.y, 0}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Done(false);
}

namespace {
// Segments of the built-in shapes at full detail: around, and along (or around the tube).
struct Tessellation {
    int around, along;
};
constexpr Tessellation kSphere{18, 12}, kRound{18, 1}, kCapsule{18, 5}, kTorus{24, 10};

// For 18 segments, detail 0.5 gives 9 and 0.1 gives the minimum of 6. Capping the minimum at full
// keeps the clamp's bounds in order.
int Scaled(int full, float detail, int least) {
    return std::clamp(static_cast<int>(std::lround(full * detail)), std::min(least, full), full);
}
}  // namespace

// Returns 0 for shapes whose segments do not vary, such as the cube, and for unknown names.
int Mesh::PrimitiveSegments(std::string_view name) {
    if (name == "Sphere")
        return kSphere.around;
    if (name == "Cylinder" || name == "Cone")
        return kRound.around;
    if (name == "Capsule")
        return kCapsule.around;
    if (name == "Torus")
        return kTorus.around;
    return 0;
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    return Primitive(name, 1.0f);
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name, float detail) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    detail = std::clamp(detail, 0.0f, 1.0f);
    // Different details can round to one count and share a mesh: a sphere at 0.5 or 0.51 is
    // "Sphere@9". Full detail keeps the bare name.
    int around = Scaled(std::max(PrimitiveSegments(name), 1), detail, 6);
    std::string key(name);
    if (around < PrimitiveSegments(name))
        key += "@" + std::to_string(around);
    // Held while building, so a shape is made once even when threads ask together.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "Cube" || name == "Box")
        m = Box();
    else if (name == "Sphere")
        m = Sphere(0.5f, Scaled(kSphere.around, detail, 6), Scaled(kSphere.along, detail, 4));
    else if (name == "Cylinder")
        m = Cylinder(0.5f, 2.0f, Scaled(kRound.around, detail, 6));
    else if (name == "Cone")
        m = Cone(0.5f, 1.0f, Scaled(kRound.around, detail, 6));
    else if (name == "Capsule")
        m = Capsule(0.5f, 2.0f, Scaled(kCapsule.around, detail, 6),
                    Scaled(kCapsule.along, detail, 2));
    else if (name == "Torus")
        m = Torus(0.5f, 0.2f, Scaled(kTorus.around, detail, 8), Scaled(kTorus.along, detail, 4));
    else if (name == "Quad")
        m = Quad();
    // An unknown name returns null and is not cached. A cached mesh is shared, so changing it
    // changes it for every holder.
    if (m) {
        m->SetPath("Builtin/" + key);
        cache.emplace(std::move(key), m);
    }
    return m;
}

void Mesh::ReleaseGpu() {
    // Object names belong to the context that made them. After a new context the same numbers may
    // denote other objects, so they are forgotten without being deleted.
    if (m_oGpu.vao && gl::ContextAlive() && m_oGpu.generation == gl::ContextGeneration()) {
        glDeleteVertexArrays(1, &m_oGpu.vao);
        glDeleteBuffers(1, &m_oGpu.vbo);
        glDeleteBuffers(1, &m_oGpu.ibo);
    }
    m_oGpu = {};
}

}  // namespace engine

#include "engine/render/MeshBaker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

struct Part {
    GameObject* node;
    std::string shape;  // built-in name
    Mat4 local;         // the part's pose in the baking node's space
    Color color;
};

constexpr std::string_view kBuiltin = "Builtin/";

// A leaf that holds only its transform and a plain renderer of a full-detail built-in shape.
bool Mergeable(GameObject* go, Part& part) {
    if (!go->activeSelf() || !go->children().empty() || go->components().size() != 2)
        return false;
    auto* r = dynamic_cast<MeshRenderer*>(go->components()[1].get());
    if (!r || !r->enabled() || !r->visible() || !r->sharedMaterials().empty() ||
        !r->propertyBlock().empty())
        return false;
    if (r->color().a < 0.999f)
        return false;
    const auto& mesh = r->sharedMesh();
    if (!mesh || !mesh->path().starts_with(kBuiltin))
        return false;
    std::string shape = mesh->path().substr(kBuiltin.size());
    if (shape.find('@') != std::string::npos || shape == "Quad")
        return false;
    part.node = go;
    part.shape = std::move(shape);
    part.color = r->color();
    return true;
}

void Collect(GameObject* node, const Mat4& toNode, std::vector<Part>& parts) {
    for (auto& child : node->children()) {
        GameObject* go = child.get();
        if (!go->activeSelf())
            continue;  // shown later, maybe: left alone
        Transform* t = go->transform();
        Mat4 m = toNode * math::TRS(t->localPosition(), t->localRotation(), t->localScale());
        Part part;
        if (Mergeable(go, part)) {
            part.local = m;
            parts.push_back(std::move(part));
        } else {
            Collect(go, m, parts);
        }
    }
}

// The radius of a part's round outline, in the node's units.
float RoundRadius(const Part& p) {
    float sx = glm::length(Vec3(p.local[0])), sy = glm::length(Vec3(p.local[1])),
          sz = glm::length(Vec3(p.local[2]));
    if (p.shape == "Sphere")
        return 0.5f * std::max({sx, sy, sz});
    return 0.5f * std::max(sx, sz);  // cylinders, cones, capsules and rings turn about y
}

// Detail (0..1] so that a part of `radiusPx` pixels strays at most `error` from its circle.
float DetailFor(const Part& p, float radiusPx, float error) {
    int full = Mesh::PrimitiveSegments(p.shape);
    if (full == 0 || radiusPx <= error)
        return full == 0 ? 1.0f : 0.0f;
    float segments = 3.14159265f / std::acos(std::max(-1.0f, 1.0f - error / radiusPx));
    return std::min(1.0f, std::ceil(segments) / static_cast<float>(full));
}

// A part drawn as a closed convex solid (every built-in shape but the ring): the planes of
// its faces in its own space, outward, and the radius of a ball around its centre that holds
// it. Whatever lies inside it can never be seen, from any side.
struct Solid {
    Mat4 toLocal;
    std::vector<Vec4> planes;
    float reach = 0;

    // Inside by a margin (a thousandth of the shape's own size), so that nothing on or near
    // its surface counts.
    bool Holds(Vec3 point) const {
        Vec3 p(toLocal * Vec4(point, 1));
        if (glm::dot(p, p) >= reach * reach)
            return false;
        for (const Vec4& plane : planes)
            if (glm::dot(Vec3(plane), p) + plane.w > -1e-3f)
                return false;
        return true;
    }
};

std::optional<Solid> SolidOf(const Part& p, const Mesh& shape) {
    if (p.shape == "Torus" || !shape.cullBackFaces || std::abs(glm::determinant(p.local)) < 1e-12f)
        return std::nullopt;
    Solid s;
    s.toLocal = glm::inverse(p.local);
    const auto& v = shape.vertices;
    const auto& idx = shape.triangles();
    for (const Vec3& q : v) s.reach = std::max(s.reach, glm::length(q));
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Vec3 a = v[idx[t]], n = glm::cross(v[idx[t + 1]] - a, v[idx[t + 2]] - a);
        if (glm::dot(n, n) < 1e-20f)
            continue;
        n = glm::normalize(n);
        if (glm::dot(n, a) < 0)  // the shapes are centred on their origin
            n = -n;
        Vec4 plane(n, -glm::dot(n, a));
        // The two triangles of a flat quad give one plane.
        bool known = std::any_of(s.planes.begin(), s.planes.end(), [&](const Vec4& q) {
            return glm::dot(Vec3(q), n) > 0.99999f && std::abs(q.w - plane.w) < 1e-6f;
        });
        if (!known)
            s.planes.push_back(plane);
    }
    return s;
}

std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts, const std::vector<float>& details) {
    auto out = std::make_shared<Mesh>();
    std::vector<uint32_t> indices;
    bool closed = true;
    std::vector<std::shared_ptr<Mesh>> shapes;
    std::vector<std::optional<Solid>> solids;
    for (size_t i = 0; i < parts.size(); ++i) {
        shapes.push_back(Mesh::Primitive(parts[i].shape, details[i]));
        solids.push_back(SolidOf(parts[i], *shapes.back()));
    }
    std::vector<Vec3> placed;
    std::vector<int32_t> remap;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        const Mesh& src = *shapes[i];
        closed = closed && src.cullBackFaces;
        placed.clear();
        for (const Vec3& v : src.vertices) placed.push_back(Vec3(p.local * Vec4(v, 1)));
        // Faces inside another part's solid are hidden behind it whatever the view: left out
        // (the solid being convex, a face whose corners it holds lies wholly inside it).
        std::vector<uint32_t> kept;
        const auto& tri = src.triangles();
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            bool hidden = false;
            for (size_t j = 0; j < parts.size() && !hidden; ++j)
                hidden = j != i && solids[j] && solids[j]->Holds(placed[tri[t]]) &&
                         solids[j]->Holds(placed[tri[t + 1]]) &&
                         solids[j]->Holds(placed[tri[t + 2]]);
            if (!hidden)
                kept.insert(kept.end(), {tri[t], tri[t + 1], tri[t + 2]});
        }
        // Only the vertices the kept faces use.
        remap.assign(src.vertices.size(), -1);
        // Normals keep the length the part's matrix gives them: the shader normalises after
        // the whole transform, so the light falls as it did on the separate part.
        glm::mat3 nm = glm::inverseTranspose(glm::mat3(p.local));
        for (uint32_t v : kept) {
            if (remap[v] < 0) {
                remap[v] = static_cast<int32_t>(out->vertices.size());
                out->vertices.push_back(placed[v]);
                out->normals.push_back(nm * src.normals[v]);
                out->uv.push_back(v < src.uv.size() ? src.uv[v] : Vec2(0));
                out->colors.push_back(p.color);
            }
            indices.push_back(static_cast<uint32_t>(remap[v]));
        }
    }
    out->cullBackFaces = closed;
    out->SetTriangles(std::move(indices));
    out->RecalculateBounds();
    return out;
}

}  // namespace

int BakeRenderers(GameObject* node, const BakeOptions& options) {
    if (!node)
        return 0;
    std::vector<Part> parts;
    Collect(node, Mat4(1.0f), parts);
    if (parts.size() < 2 || node->GetComponent<Renderer>())
        return 0;

    std::vector<float> full(parts.size(), 1.0f);
    auto mesh = Merge(parts, full);
    mesh->SetPath("Baked/" + node->GetName());
    std::vector<float> finer = full;
    for (int k = static_cast<int>(options.densities.size()) - 1; k >= 0; --k) {
        float density = options.densities[k];
        std::vector<float> details(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            details[i] =
                DetailFor(parts[i], RoundRadius(parts[i]) * density, options.maxOutlineError);
        // A stand-in only where it saves segments over the next finer one.
        bool coarser = false;
        for (size_t i = 0; i < parts.size(); ++i) {
            auto a = Mesh::Primitive(parts[i].shape, details[i]),
                 b = Mesh::Primitive(parts[i].shape, finer[i]);
            if (a != b)
                coarser = true;
        }
        if (!coarser)
            continue;
        mesh->lods.insert(mesh->lods.begin(), Mesh::Lod{density, Merge(parts, details)});
        finer = details;
    }

    for (Part& p : parts) DestroyImmediate(p.node);
    auto* r = node->AddComponent<MeshRenderer>();
    r->SetSharedMesh(std::move(mesh));
    return static_cast<int>(parts.size());
}

}  // namespace engine

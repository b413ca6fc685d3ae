/*
 * Checks mesh data on the CPU, with no renderer involved. One test walks the triangles of the
 * named primitives and compares winding, normals and bounds; the other builds a triangle by hand
 * and merges it with a box, once into a single index list and once into one sub-mesh per piece.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

// Every primitive is closed-ish, faces outwards (clockwise seen from outside, i.e. the
// triangle's cross product agrees with its normals) and has the documented size.
TEST(MeshTest, PrimitivesFaceOutwardsWithExpectedBounds) {
    struct Case {
        const char* name;
        Vec3 size;
    };
    const Case cases[] = {{"Cube", {1, 1, 1}},     {"Sphere", {1, 1, 1}},
                          {"Cylinder", {1, 2, 1}}, {"Cone", {1, 1, 1}},
                          {"Capsule", {1, 2, 1}},  {"Torus", {1.4f, 0.4f, 1.4f}},
                          {"Quad", {1, 1, 0}}};
    for (const auto& c : cases) {
        auto m = Mesh::Primitive(c.name);
        ASSERT_TRUE(m) << c.name;
        // Asking twice must give the same pointer, so an edit to a mesh obtained this way reaches
        // its other users too.
        EXPECT_EQ(m, Mesh::Primitive(c.name)) << "shared";
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        const auto& idx = m->triangles();
        ASSERT_FALSE(idx.empty());
        ASSERT_EQ(idx.size() % 3, 0u);
        int wrong = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            ASSERT_LT(idx[i + 2], m->vertices.size());
            Vec3 a = m->vertices[idx[i]], b = m->vertices[idx[i + 1]], cc = m->vertices[idx[i + 2]];
            Vec3 n = m->normals[idx[i]] + m->normals[idx[i + 1]] + m->normals[idx[i + 2]];
            // The sum of the three corner normals stands for the face normal; its length does not
            // matter because only the sign is tested. A product of zero counts as wrong too, which
            // catches degenerate triangles.
            if (glm::dot(glm::cross(b - a, cc - a), n) <= 0)
                ++wrong;
            // Outward: the normal points away from the centre for the convex shapes.
            if (std::string(c.name) != "Torus" && std::string(c.name) != "Quad")
                if (glm::dot((a + b + cc) / 3.0f, n) < -1e-4f)
                    ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_NEAR(glm::distance(m->bounds().size(), c.size), 0, 0.05)
            << c.name;  // polygons sit inside the round shapes
    }
    EXPECT_FALSE(Mesh::Primitive("Teapot"));
}

TEST(MeshTest, FromListsAndCombine) {
    auto tri = std::make_shared<Mesh>();
    tri->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    tri->uv = {{0, 0}, {0, 1}, {1, 0}};
    tri->SetTriangles({0, 1, 2});
    tri->RecalculateNormals();
    EXPECT_NEAR(glm::distance(tri->normals[0], Vec3(0, 0, -1)), 0, 1e-5)
        << "clockwise from -z faces -z";

    auto box = Mesh::Box();
    // The unit box reaches 0.5 from its centre, doubled to 1 by the scale and moved to x = 10, so
    // its right side lies at 11. The quarter turn keeps its sides along the axes.
    Mat4 moved = math::TRS({10, 0, 0}, math::Euler(0, 90, 0), {2, 2, 2});
    auto merged = Mesh::Combine({{tri, Mat4(1.0f)}, {box, moved}});
    EXPECT_EQ(merged->vertexCount(), 3 + box->vertexCount());
    EXPECT_EQ(merged->subMeshCount(), 1);
    EXPECT_EQ(merged->triangles().size(), 3 + box->triangles().size());
    EXPECT_EQ(merged->triangles()[3], 3u) << "indices of later pieces are offset";
    EXPECT_NEAR(merged->bounds().max().x, 11, 1e-4);
    for (size_t i = 3; i < merged->normals.size(); ++i)
        EXPECT_NEAR(glm::length(merged->normals[i]), 1, 1e-4);

    // With false each piece keeps its own sub-mesh, and an index past the last one gives an empty
    // list.
    auto split = Mesh::Combine({{tri, Mat4(1.0f)}, {box, moved}}, false);
    EXPECT_EQ(split->subMeshCount(), 2);
    EXPECT_EQ(split->GetTriangles(1).size(), box->triangles().size());
    EXPECT_TRUE(split->GetTriangles(7).empty());
}

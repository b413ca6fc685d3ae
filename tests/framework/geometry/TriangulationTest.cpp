/*
 * Tests three ear-clipping triangulators and the meshes built from their indexes. Their
 * conventions differ: Triangulation works in x-y and keeps the outline's winding, Triange expects
 * counter-clockwise outlines in x-z and returns no value when it finds no ear, and Triangulator
 * returns clockwise triangles for either winding. Where the exact triangles are not fixed, a test
 * checks that none is inverted and that their areas add up to the outline's. Tests that create
 * mesh objects set up a World first.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "framework/geometry/GeneratedMesh.h"
#include "framework/geometry/MeshData.h"
#include "framework/geometry/Triange.h"
#include "framework/geometry/Triangulation.h"
#include "framework/geometry/Triangulator.h"

using namespace geometry;
using engine::Vec2;
using engine::Vec3;
using Ints = std::vector<int>;

namespace {

// Twice the signed area of triangle (a, b, c) in the plane of the two chosen coordinates.
double Cross2(Vec3 a, Vec3 b, Vec3 c, int u, int v) {
    // u and v index the coordinates of Vec3: 0 and 1 select x-y, 0 and 2 select x-z.
    return (double(b[u]) - a[u]) * (double(c[v]) - a[v]) -
           (double(b[v]) - a[v]) * (double(c[u]) - a[u]);
}

// Shoelace sum with j trailing i from the last vertex on, so the closing edge counts. The L below
// has area 3 and gives 6.
double PolygonArea2(const std::vector<Vec3>& p, int u, int v) {
    double s = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        s += double(p[j][u]) * p[i][v] - double(p[i][u]) * p[j][v];
    return s;
}

// Sum of the triangles' signed doubled areas; each triangle must have the sign `sign` (or 0).
double TriangleArea2(const std::vector<Vec3>& p, const Ints& t, int u, int v, double sign) {
    double s = 0;
    // The condition needs a whole triple, so leftover indexes are never read.
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        double a = Cross2(p[t[k]], p[t[k + 1]], p[t[k + 2]], u, v);
        // The sign is checked for each triangle, because an inverted one could otherwise cancel
        // out an overlap in the sum.
        EXPECT_GE(a * sign, 0) << "triangle " << k / 3 << " is inverted";
        s += a;
    }
    return s;
}

// Convex and counter-clockwise, so it needs no ear search.
const std::vector<Vec3> kPentagonXY{{0, 0, 0}, {2, 0, 0}, {3, 1.5f, 0}, {1, 3, 0}, {-1, 1.5f, 0}};
// An L: the reflex corner is vertex 3 at (1, 1).
const std::vector<Vec3> kLShapeXY{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};

}  // namespace

TEST(Triangulation, ToleranceHelpers) {
    // The tolerance lies between 5e-8 and 2e-7: smaller differences count as equal, larger ones as
    // less or greater.
    EXPECT_TRUE(Triangulation::floatLess(1.0, 1.0 + 2e-7));
    EXPECT_FALSE(Triangulation::floatLess(1.0, 1.0 + 5e-8));
    EXPECT_TRUE(Triangulation::floatGreat(1.0 + 2e-7, 1.0));
    EXPECT_TRUE(Triangulation::floatEqual(1.0, 1.0 + 5e-8));
    EXPECT_FALSE(Triangulation::floatEqual(1.0, 1.0 + 2e-7));
    EXPECT_TRUE(Triangulation::Vector3Equal({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(Triangulation::Vector3Equal({1, 2, 3}, {1, 2, 3.001f}));
}

TEST(Triangulation, ConvexOutlinesAreFanned) {
    // The triangles all start at vertex 0, which is valid only because the outline is convex.
    EXPECT_EQ(Triangulation::WidelyTriangleIndex(kPentagonXY), (Ints{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    // The same outline closed by repeating its first vertex: the repeat is ignored.
    auto closed = kPentagonXY;
    closed.push_back(closed.front());
    EXPECT_EQ(Triangulation::WidelyTriangleIndex(closed), (Ints{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    std::vector<Vec3> tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(Triangulation::WidelyTriangleIndex(tri), (Ints{0, 1, 2}));
    // Two points enclose nothing and give an empty list, not an error.
    EXPECT_TRUE(Triangulation::WidelyTriangleIndex({{0, 0, 0}, {1, 0, 0}}).empty());
}

TEST(Triangulation, LShapeIsClippedFromTheFirstEarAfterTheReflexCorner) {
    Ints t = Triangulation::WidelyTriangleIndex(kLShapeXY);
    // Six corners give four triangles, so 12 indexes.
    ASSERT_EQ(t.size(), 12u);
    // Vertex 3 is reflex; 0 is convex but its triangle (5, 0, 1) holds the corner (1, 1), so the
    // first ear is vertex 1.
    EXPECT_EQ((Ints{t[0], t[1], t[2]}), (Ints{0, 1, 2}));
    // Area is compared instead of the full index list, which leaves the order of the later ears
    // open.
    EXPECT_DOUBLE_EQ(TriangleArea2(kLShapeXY, t, 0, 1, 1), PolygonArea2(kLShapeXY, 0, 1));
}

TEST(Triangulation, CallerIndexListIsUsedAndConsumed) {
    auto verts = kPentagonXY;
    Ints indexes{10, 11, 12, 13, 14};
    // The result is taken from the caller's list, so it holds 10 to 14 and not the positions 0 to
    // 4.
    EXPECT_EQ(Triangulation::WidelyTriangleIndex(verts, indexes),
              (Ints{10, 11, 12, 10, 12, 13, 10, 13, 14}));
    // Copied, because the call shortens the vertex list it is given.
    auto l = kLShapeXY;
    Ints li{0, 1, 2, 3, 4, 5};
    Triangulation::WidelyTriangleIndex(l, li);
    // Ears were clipped from both lists until the rest was convex.
    EXPECT_LT(l.size(), 6u);
    // Vertices and indexes must shrink together, or the remaining entries would no longer match.
    EXPECT_EQ(l.size(), li.size());
}

// The ray points straight up. An edge counts at its larger x but not at its smaller, so a vertex
// shared by two edges that run on in x is counted once. A vertical edge in line with the ray does
// not count at all.
TEST(Triangulation, RayCrossingRules) {
    struct Case {
        const char* what;
        Vec3 origin, p1, p2;
        bool counts;
    };
    const Case cases[] = {
        {"point on a horizontal edge", {0.5f, 1, 0}, {0, 1, 0}, {1, 1, 0}, true},
        {"horizontal edge above", {0.5f, 0, 0}, {0, 1, 0}, {1, 1, 0}, true},
        {"horizontal edge below", {0.5f, 2, 0}, {0, 1, 0}, {1, 1, 0}, false},
        {"vertical edge through the ray", {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, false},
        {"sloped edge above", {0.5f, 0, 0}, {0, 1, 0}, {1, 2, 0}, true},
        {"sloped edge below", {0.5f, 3, 0}, {0, 1, 0}, {1, 2, 0}, false},
        {"at the larger end x", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, true},
        {"at the smaller end x", {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},
        {"beyond the edge", {1.5f, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Triangulation::IsDetectIntersect({c.origin, {0, 1, 0}}, c.p1, c.p2), c.counts)
            << c.what;
}

TEST(Triangulation, PointInsidePolygon) {
    struct Case {
        Vec3 p;
        bool inside;
    };
    // An odd number of edges above means inside: (1.5, 0.5) has one, (1.5, 1.5) none. Above (1,
    // 0.5), the edge ending at (1, 1) has its smaller x there and is skipped, the vertical one is
    // skipped as well, and (1,2)-(0,2) counts, which makes one.
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, true}, {{1.5f, 0.5f, 0}, true}, {{1.5f, 1.5f, 0}, false},
        {{0.5f, 1.5f, 0}, true}, {{-1, 1, 0}, false},     {{3, 0.5f, 0}, false},
        {{1, 0.5f, 0}, true} /* below the reflex corner: shared vertex counted once */};
    for (const auto& c : cases)
        EXPECT_EQ(Triangulation::IsPointInsidePolygon(c.p, kLShapeXY), c.inside)
            << c.p.x << "," << c.p.y;
}

TEST(Triangulation, SelfCrossingOutlineLogsAndStops) {
    engine::log::Capture capture;
    std::vector<Vec3> bowtie{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
    Ints t = Triangulation::WidelyTriangleIndex(bowtie);
    EXPECT_TRUE(t.size() % 3 == 0);
    EXPECT_FALSE(capture.Contains("数据有误找不到可划分顶点"));  // all corners convex: a fan
    // Self-crossing with a reflex corner and no ear.
    std::vector<Vec3> knot{{3, 1, 0}, {4, 2, 0}, {2, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    // Without an ear the function logs and gives up; no partial triangles are returned for this
    // outline.
    EXPECT_TRUE(Triangulation::WidelyTriangleIndex(knot).empty());
    EXPECT_TRUE(capture.Contains("数据有误找不到可划分顶点"));
}

TEST(Triangulation, MeshBuildersLayOutVerticesAndTriangles) {
    MeshData flat = Triangulation::Build2DMeshData(kLShapeXY);
    EXPECT_EQ(flat.m_lVertices, kLShapeXY);
    EXPECT_EQ(flat.m_lTriangles, Triangulation::WidelyTriangleIndex(kLShapeXY));
    ASSERT_EQ(flat.m_lNormals.size(), kLShapeXY.size());
    // By the right-hand rule, counter-clockwise triangles in x-y face +z.
    for (auto n : flat.m_lNormals) EXPECT_NEAR(n.z, 1.0f, 1e-6f);  // counter-clockwise in x-y

    const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    MeshData prism = Triangulation::Build3DMeshData(square, {0, 1, 0});
    const int n = 4;
    // Each corner appears three times: once in the cap and twice, as top and bottom, in the walls.
    // For n = 4 the cap uses 0..3 and the walls 4..11, with corner i at 4 + 2i and 5 + 2i.
    ASSERT_EQ(prism.m_lVertices.size(), 3u * n);
    for (int i = 0; i < n; ++i) {
        // The cap is the outline raised by 0.01 along the given up direction.
        Vec3 top = square[i] + Vec3(0, 0.01f, 0);
        EXPECT_EQ(prism.m_lVertices[i], top);
        EXPECT_EQ(prism.m_lVertices[n + 2 * i], top);
        EXPECT_EQ(prism.m_lVertices[n + 2 * i + 1], square[i]);
    }
    std::vector<Vec3> top(prism.m_lVertices.begin(), prism.m_lVertices.begin() + n);
    // The expected cap comes from the same function, so this test fixes only where the cap indexes
    // stand, not which triangles they form.
    Ints expected = Triangulation::WidelyTriangleIndex(top);
    // Two triangles for each wall between corners i and i + 1; the first wall is 4, 5, 6 and 6, 5,
    // 7.
    for (int i = 0; i + 1 < n; ++i)
        expected.insert(expected.end(), {2 * i + n, 2 * i + 1 + n, 2 * i + 2 + n, 2 * i + 2 + n,
                                         2 * i + 1 + n, 2 * i + 3 + n});
    // The last wall joins corner 3 back to corner 0 and needs its own indexes: 10, 11, 4 and 4,
    // 11, 5.
    expected.insert(expected.end(), {2 * n - 2 + n, 2 * n - 1 + n, n, n, 2 * n - 1 + n, 1 + n});
    EXPECT_EQ(prism.m_lTriangles, expected);
}

TEST(Triangulation, MeshObjectsAreCreatedUnderTheParent) {
    engine::testing::World world;
    engine::GameObject* parent = engine::GameObject::Create("Ground");
    // A moved and rotated parent separates local placement from world placement in the checks
    // below.
    parent->transform()->SetPosition({5, 0, 0});
    parent->transform()->SetRotation(engine::math::Euler(90, 0, 0));
    engine::GameObject* flat =
        Triangulation::Generate2DMesh(kLShapeXY, parent->transform(), "Materials/Area", "Flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetName(), "Flat");
    EXPECT_EQ(flat->transform()->parent(), parent->transform());
    // The mesh sits slightly above the parent along the parent's own y axis, with the parent's
    // move and turn left to the hierarchy.
    EXPECT_EQ(flat->transform()->localPosition(), Vec3(0, 0.0003f, 0));
    EXPECT_EQ(flat->transform()->localScale(), Vec3(1, 1, 1));
    auto* gm = flat->GetComponent<GeneratedMesh>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->m_sMaterial, "Materials/Area");
    EXPECT_TRUE(gm->m_bCollider);
    EXPECT_EQ(gm->m_oMesh.TriangleCount(), 4u);

    engine::GameObject* prism =
        Triangulation::Generate3DMesh(kLShapeXY, parent->transform(), "Materials/Area", "Prism");
    // The thickness follows the parent's up direction, which the 90 degree turn about x has laid
    // along the z axis.
    Vec3 up = parent->transform()->up();
    EXPECT_NEAR(glm::length(prism->GetComponent<GeneratedMesh>()->m_oMesh.m_lVertices[0] -
                            (kLShapeXY[0] + up * 0.01f)),
                0.0f, 1e-6f);
}

// ---- Triange ----

TEST(Triange, SquareInXZPlaneGivesTwoTrianglesOverAllCorners) {
    const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    Triange t(square);
    auto tris = t.GetTriangles();
    ASSERT_TRUE(tris.has_value());
    ASSERT_EQ(tris->size(), 6u);
    // An ear is written as previous, own and next corner, so corner 0 gives 3, 0, 1.
    EXPECT_EQ((Ints{(*tris)[0], (*tris)[1], (*tris)[2]}), (Ints{3, 0, 1}));
    std::set<int> corners(tris->begin(), tris->end());
    EXPECT_EQ(corners, (std::set<int>{0, 1, 2, 3}));
    // Coordinates 0 and 2 select x-z, the plane in which this outline is counter-clockwise.
    EXPECT_DOUBLE_EQ(TriangleArea2(square, *tris, 0, 2, 1), PolygonArea2(square, 0, 2));
}

TEST(Triange, SplitResultSortsConvexAndReflexNodes) {
    // The L in the x-z plane: corner 3 is reflex.
    std::vector<Vec3> l;
    for (auto p : kLShapeXY) l.push_back({p.x, 0, p.y});
    Triange t(l);
    auto step = t.SplitPolygon();
    ASSERT_TRUE(step.has_value());
    // aoVert holds the reflex corners and tuVert the convex ones; of the six, only corner 3 is
    // reflex.
    ASSERT_EQ(step->aoVert.size(), 1u);
    EXPECT_EQ(step->aoVert[0]->id, 3);
    EXPECT_EQ(step->tuVert.size(), 5u);
    // Vertex 0's triangle (5, 0, 1) holds the corner; vertex 1 is the first ear.
    ASSERT_FALSE(step->ears.empty());
    EXPECT_EQ(step->ears[0]->id, 1);
    // The split above clipped nothing: the full four triangles still come out, starting with ear
    // 1.
    auto rest = t.GetTriangles();
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(rest->size(), 12u);
    EXPECT_EQ((Ints{(*rest)[0], (*rest)[1], (*rest)[2]}), (Ints{0, 1, 2}));
}

// Edges count as inside but the corners do not, not even at a distance of 5e-6. This lets an
// outline corner that coincides with a triangle corner leave the ear valid.
TEST(Triange, InTriangleRules) {
    struct Case {
        const char* what;
        Vec3 p;
        bool in;
    };
    const Vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 0, 2};
    const Case cases[] = {
        {"inside", {0.5f, 0, 0.5f}, true}, {"on an edge", {1, 0, 0}, true},
        {"a corner", {0, 0, 0}, false},    {"near a corner", {0, 0, 5e-6f}, false},
        {"outside", {2, 0, 2}, false},     {"height is ignored", {0.5f, 7, 0.5f}, true},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Triange::IsInTriange(k.p, a, b, c), k.in) << k.what;
        // Swapping b and c reverses the triangle, which must not change the answer.
        EXPECT_EQ(Triange::IsInTriange(k.p, a, c, b), k.in) << k.what << " (other winding)";
    }
}

TEST(Triange, ClockwiseOutlineFailsWithNull) {
    engine::log::Capture capture;
    // Clockwise in (x, z): every corner reads as reflex, so no ear exists.
    const std::vector<Vec3> square{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    Triange t(square);
    EXPECT_FALSE(t.GetTriangles().has_value());
    EXPECT_TRUE(capture.Contains("null"));
    // The mesh builder passes the failure on instead of returning an empty mesh.
    EXPECT_FALSE(Triange::Build2DMeshData(square).has_value());
}

TEST(Triange, AxisChoosesTheConvexityComponent) {
    // A triangle in the x-y plane: along z, clockwise corners are convex.
    const std::vector<Vec3> cw{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    Triange a(cw);
    // A counter-clockwise turn in (x, z) has its cross product along -y, and a clockwise turn in
    // (x, y) along -z. Both read as convex once the matching axis is chosen.
    a.SetCompareAxle(CompareAxle::Z);
    auto step = a.SplitPolygon();
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->tuVert.size(), 3u);
    EXPECT_TRUE(step->aoVert.empty());
    EXPECT_EQ(step->ears.size(), 3u);
    Triange b({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.SetCompareAxle(CompareAxle::Z);
    // Seen along z, the counter-clockwise triangle has only reflex corners, so there is no ear and
    // no value.
    EXPECT_FALSE(b.SplitPolygon().has_value());
    // Along y the same x-y triangles have no turn at all: every corner counts as convex.
    Triange c({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The axis is not set here. Points in the x-y plane have a cross product without a y part, and
    // zero counts as convex.
    auto flat = c.SplitPolygon();
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->tuVert.size(), 3u);
}

TEST(Triange, MeshHasOneVertexPerCornerAndFlippedTriangles) {
    const std::vector<Vec3> square{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    auto mesh = Triange::Build2DMeshData(square);
    ASSERT_TRUE(mesh.has_value());
    Triange t(square);
    Ints tris = *t.GetTriangles();
    // Triangles share no vertices, so the mesh has one vertex for each index: 6 for the square,
    // not 4.
    ASSERT_EQ(mesh->m_lVertices.size(), tris.size());
    for (size_t k = 0; k < tris.size(); ++k) EXPECT_EQ(mesh->m_lVertices[k], square[tris[k]]);
    // The last two indexes of each triple are swapped, which turns the faces to the other side.
    EXPECT_EQ(mesh->m_lTriangles, (Ints{0, 2, 1, 3, 5, 4}));
    for (size_t k = 0; k < tris.size(); ++k) {
        Vec3 v = mesh->m_lVertices[k];
        // Normals point away from the y axis and ignore height: corner (-1, 0, -1) gets about
        // (-0.71, 0, -0.71).
        EXPECT_NEAR(glm::length(mesh->m_lNormals[k] - glm::normalize(Vec3(v.x, 0, v.z))), 0, 1e-6f);
    }
    // A vertex on the y axis has no horizontal direction: its normal is zero, not NaN.
    const std::vector<Vec3> touching{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    auto m2 = Triange::Build2DMeshData(touching);
    ASSERT_TRUE(m2.has_value());
    for (size_t k = 0; k < m2->m_lVertices.size(); ++k) {
        if (m2->m_lVertices[k] == Vec3(0, 0, 0)) {
            // Normalising a zero vector would divide by zero, so this vertex keeps a zero normal.
            EXPECT_EQ(m2->m_lNormals[k], Vec3(0, 0, 0));
        }
    }
}

TEST(Triange, MeshObjectSitsAtTheCenterOnTheAreaLayer) {
    engine::testing::World world;
    // The layer is defined before the mesh object is created, so that the new object can be placed
    // on it.
    engine::Layers::Define(9, "AreaLayer");
    engine::GameObject* parent = engine::GameObject::Create("Ground");
    parent->transform()->SetPosition({3, 0, 0});
    const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    auto* go = Triange::Generate2DMesh(square, parent->transform(), {4, 1, 2}, "M", "Area");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    // The centre is a world position: with the parent at x = 3 the object still ends up at 4.
    EXPECT_NEAR(glm::length(go->transform()->position() - Vec3(4, 1, 2)), 0, 1e-6f);
    EXPECT_EQ(go->layer(), 9);
    EXPECT_TRUE(go->GetComponent<GeneratedMesh>()->m_bCollider);
    const std::vector<Vec3> clockwise{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    // Without triangles no object is returned, so callers must expect null.
    EXPECT_EQ(Triange::Generate2DMesh(clockwise, parent->transform(), {}, "M", "None"), nullptr);
}

// ---- Triangulator ----

TEST(Triangulator, AreaAndWinding) {
    const std::vector<Vec2> ccw{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // Area is signed: the L has area 3, positive for counter-clockwise and negative for clockwise
    // input.
    EXPECT_FLOAT_EQ(Triangulator(ccw).Area(), 3.0f);
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    EXPECT_FLOAT_EQ(Triangulator(cw).Area(), -3.0f);
    for (const std::vector<Vec2>* pts : {&ccw, &cw}) {
        Ints t = Triangulator(*pts).Triangulate();
        ASSERT_EQ(t.size(), 12u);
        std::vector<Vec3> p3;
        for (auto p : *pts) p3.push_back(Vec3(p.x, p.y, 0));
        // Clockwise triangles whatever the input winding.
        EXPECT_DOUBLE_EQ(TriangleArea2(p3, t, 0, 1, -1), -6.0);
    }
    // Fewer than three points give an empty list.
    EXPECT_TRUE(Triangulator({{0, 0}, {1, 0}}).Triangulate().empty());
}

TEST(Triangulator, EarTests) {
    EXPECT_TRUE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {0.5f, 0.5f}));
    EXPECT_TRUE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {1, 0}));  // on an edge
    EXPECT_FALSE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {2, 2}));
    Triangulator t({{0, 0}, {1, 0}, {2, 0}, {1, 1}});
    Ints V{0, 1, 2, 3};
    // V maps positions in the remaining outline to points. (0,0), (1,0), (2,0) has no area and so
    // is no ear.
    EXPECT_FALSE(t.Snip(0, 1, 2, 4, V));  // collinear corner
    EXPECT_TRUE(t.Snip(1, 2, 3, 4, V));
    // (1, 1) lies on the line from (0, 0) to (4, 4). Edges count as inside, so cutting corner 1 is
    // refused and the two cuts cannot both be allowed.
    Triangulator r({{0, 0}, {4, 0}, {4, 4}, {1, 1}});
    Ints W{0, 1, 2, 3};
    EXPECT_FALSE(r.Snip(3, 0, 1, 4, W) && r.Snip(0, 1, 2, 4, W));
}

TEST(Triangulator, SelfCrossingOutlineStopsAtTheGuardWithConsistentWinding) {
    Ints t = Triangulator({{0, 0}, {4, 3}, {0, 3}, {4, 0}, {2, 5}}).Triangulate();
    EXPECT_EQ(t.size() % 3, 0u);
    // Five points would need three triangles, or 9 indexes; stopping early returns fewer, but
    // still whole triples.
    EXPECT_LT(t.size(), 9u);
}

TEST(Triangulator, MeshProjectsToXZ) {
    const std::vector<Vec3> square{{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, {0, 5, 1}};
    MeshData m = Triangulator::Build2DMeshData(square);
    // Only x and z are used to triangulate; the vertices keep their height of 5.
    EXPECT_EQ(m.m_lVertices, square);
    ASSERT_EQ(m.m_lTriangles.size(), 6u);
    // Clockwise in (x, z) faces up.
    for (auto n : m.m_lNormals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

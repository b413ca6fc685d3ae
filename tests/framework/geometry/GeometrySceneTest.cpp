/*
 * Runs the geometry components inside a test world and checks what they publish after a number of
 * frames. A test creates nodes, sets the components' fields, calls world.RunFrames and then reads
 * Text() or the polygon; the order matters, since PolygonGen has no points before its first frame.
 * PolygonGen supplies the outlines that the point and double-polygon drivers refer to, while the
 * loop and segment drivers read the positions of their child nodes. The last test loads the whole
 * scene through its builder and finds the components by path.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "framework/geometry/DoublePolygonIntersection.h"
#include "framework/geometry/GeneratedMesh.h"
#include "framework/geometry/GeometryScene.h"
#include "framework/geometry/PointPolygonIntersection.h"
#include "framework/geometry/PolygonGen.h"
#include "framework/geometry/PolygonLoopDir.h"
#include "framework/geometry/SegmentsCross.h"

using namespace geometry;
using engine::GameObject;
using engine::Vec3;

namespace {

class GeometryScene : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so no test sees the nodes of another.
    engine::testing::World world;

    // Seed, concavity and position are set before any frame runs, so the outline built at start
    // already uses them. number_of_dots keeps its default.
    PolygonGen* Gen(const char* name, int seed, Vec3 position, double concavity = 0.0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* gen = go->AddComponent<PolygonGen>();
        gen->seed = seed;
        gen->concavity = concavity;
        return gen;
    }
};

}  // namespace

TEST_F(GeometryScene, PolygonGenOutlinesItsCloudAtStartAndFollowsItsNode) {
    // Fractions of both signs show that the origin is truncated toward zero: 10.7 gives 10 and
    // -3.2 gives -3, where rounding down would give -4.
    PolygonGen* gen = Gen("Gen", 7, {10.7f, -3.2f, 5});
    EXPECT_EQ(gen->m_polygon.Count(), 0);
    world.RunFrames(1);
    ASSERT_EQ(gen->dot_list.size(), PolygonGen::MakeDots(7, gen->number_of_dots).size());
    ASSERT_GE(gen->m_polygon.Count(), 3);
    EXPECT_FALSE(gen->m_polygon.IsClockwise());
    EXPECT_EQ(gen->m_polygon.Original(), engine::Vec2(10, -3));
    const auto& pts = gen->m_polygon.Points();
    // The outline is already linked into a ring: the left neighbour of the first point is the last
    // one.
    EXPECT_EQ(pts.front()->m_left, pts.back().get());
    EXPECT_EQ(pts.front()->getValue(), gen->m_polygon.LocalPoints().front() + engine::Vec2(10, -3));
    // Every vertex is a point of the cloud.
    for (const auto& local : gen->m_polygon.LocalPoints()) {
        bool found = false;
        // Exact comparison is intended: hull vertices are picked from the cloud, not computed, so
        // no rounding may appear.
        for (const auto& n : gen->dot_list) found |= n.x == local.x && n.y == local.y;
        EXPECT_TRUE(found) << local.x << "," << local.y;
    }
    // Truncation again, now on a move: -4.9 becomes -4, not -5, and 20.99 becomes 20.
    gen->transform()->SetPosition({-4.9f, 20.99f, 0});
    world.RunFrames(1);
    EXPECT_EQ(gen->m_polygon.Original(), engine::Vec2(-4, 20));
}

TEST_F(GeometryScene, LoopDirAndSegmentDriversReadTheirChildren) {
    GameObject* loop = GameObject::Create("Loop");
    auto* dir = loop->AddComponent<PolygonLoopDir>();
    const Vec3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (auto p : square)
        GameObject::Create("P", loop->transform())->transform()->SetLocalPosition(p);
    world.RunFrames(1);
    EXPECT_EQ(dir->Text(), "CouterClockwise");
    loop->transform()->GetChild(3)->SetSiblingIndex(1);  // (0,0), (0,1), (1,0), (1,1): crossed
    loop->transform()->GetChild(3)->SetSiblingIndex(2);  // (0,0), (0,1), (1,1), (1,0)
    // The frame runs after both moves, so the driver reads the final order and never the crossed
    // one in between.
    world.RunFrames(1);
    EXPECT_EQ(dir->Text(), "Clockwise");

    GameObject* seg = GameObject::Create("Seg");
    auto* cross = seg->AddComponent<SegmentsCross>();
    world.RunFrames(1);
    EXPECT_EQ(cross->Text(), "");
    // Children 0 and 1 form one segment, 2 and 3 the other: (0,0)-(1,1) and (0,1)-(1,0) meet at
    // (0.5, 0.5).
    const Vec3 ends[] = {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    for (auto p : ends) GameObject::Create("E", seg->transform())->transform()->SetLocalPosition(p);
    world.RunFrames(1);
    EXPECT_EQ(cross->Text(), "Cross");
    // The second segment becomes (0,1)-(0,2). The first one touches x = 0 only at y = 0, so they
    // no longer meet.
    seg->transform()->GetChild(3)->SetLocalPosition({0, 2, 0});
    world.RunFrames(1);
    EXPECT_EQ(cross->Text(), "Not Cross");
}

TEST_F(GeometryScene, PointDriverAnswersWhenThePointOrThePolygonMoves) {
    // With concavity -1 the outline is the convex hull of 100 points spread over 0..99.
    PolygonGen* gen = Gen("Gen", 3, {0, 0, 0}, -1.0);
    GameObject* probe = GameObject::Create("Probe");
    probe->transform()->SetPosition({50, 50, 0});
    auto* point = probe->AddComponent<PointPolygonIntersection>();
    point->m_oPolygon = gen;
    world.RunFrames(2);
    EXPECT_EQ(point->Text(), "contains");
    // Only the probe moves here and one frame is enough; the steps that build or move the polygon
    // run two.
    probe->transform()->SetPosition({150, 50, 0});
    world.RunFrames(1);
    EXPECT_EQ(point->Text(), "not contains");
    // The outline now spans x 100..199, so the probe at 150 is again at local x 50.
    gen->transform()->SetPosition({100, 0, 0});
    world.RunFrames(2);
    EXPECT_EQ(point->Text(), "contains");
    engine::Destroy(gen->gameObject());
    world.RunFrames(2);  // the polygon is gone: the last answer stays
    EXPECT_EQ(point->Text(), "contains");
}

TEST_F(GeometryScene, DoublePolygonDriverLogsTheTimeTaken) {
    // The log level outlives the test, so it is saved here and restored in the last line. The
    // checks are EXPECT, not ASSERT, so a failed one does not skip the restore.
    const auto level = engine::log::GetLevel();
    engine::log::SetLevel(engine::log::Level::Info);
    engine::log::Capture capture;
    PolygonGen* a = Gen("A", 1, {0, 0, 0});
    // The offset of 30 leaves the two clouds a common area of about 30..99 on both axes.
    PolygonGen* b = Gen("B", 2, {30, 30, 0});
    auto* both = GameObject::Create("Both")->AddComponent<DoublePolygonIntersection>();
    both->m_oFirst = a;
    both->m_oSecond = b;
    world.RunFrames(2);
    EXPECT_EQ(both->Text(), "cross");
    EXPECT_EQ(capture.Count("used time:"), 1u);
    world.RunFrames(3);  // nothing moved: no new test
    EXPECT_EQ(capture.Count("used time:"), 1u);
    // From x = 500 on, b lies wholly to the right of a. One move must cause exactly one more timed
    // test, hence the count of 2.
    b->transform()->SetPosition({500, 0, 0});
    world.RunFrames(2);
    EXPECT_EQ(both->Text(), "not cross");
    EXPECT_EQ(capture.Count("used time:"), 2u);
    engine::log::SetLevel(level);
}

TEST_F(GeometryScene, BuildGeometrySceneMakesEveryDriver) {
    RegisterGeometryComponents();
    for (const char* type : {"GeneratedMesh", "PolygonGen", "PolygonLoopDir", "SegmentsCross",
                             "PointPolygonIntersection", "DoublePolygonIntersection"})
        EXPECT_TRUE(engine::ComponentRegistry::Instance().Has(type)) << type;

    world.runtime().LoadScene("geometry", BuildGeometryScene);
    world.RunFrames(3);
    // EXPECT is used because ASSERT macros return without a value and cannot stand in a lambda
    // that returns the object.
    auto find = [](const char* path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    };
    EXPECT_EQ(find("Geometry/LoopDir")->GetComponent<PolygonLoopDir>()->Text(), "CouterClockwise");
    EXPECT_EQ(find("Geometry/Segments")->GetComponent<SegmentsCross>()->Text(), "Cross");
    EXPECT_FALSE(find("Geometry/Probe")->GetComponent<PointPolygonIntersection>()->Text().empty());
    EXPECT_FALSE(
        find("Geometry/Overlap")->GetComponent<DoublePolygonIntersection>()->Text().empty());
    auto* mesh = find("Geometry/Meshes/Outline")->GetComponent<GeneratedMesh>();
    ASSERT_NE(mesh, nullptr);
    // An outline of n corners gives n - 2 triangles with three indexes each: 10 vertices need 24
    // indexes.
    EXPECT_EQ(mesh->m_oMesh.m_lTriangles.size(), 3 * (mesh->m_oMesh.m_lVertices.size() - 2));
}

/*
 * Registers six geometry component types and builds a small scene that exercises them. Every test
 * object hangs under one root, with its position given relative to its parent. The two generated
 * polygons come first because the probe and the overlap test are then pointed at them. The last
 * part skips the components and triangulates an outline directly into a mesh object.
 */
#include "framework/geometry/GeometryScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/geometry/DoublePolygonIntersection.h"
#include "framework/geometry/GeneratedMesh.h"
#include "framework/geometry/PointPolygonIntersection.h"
#include "framework/geometry/PolygonGen.h"
#include "framework/geometry/PolygonLoopDir.h"
#include "framework/geometry/SegmentsCross.h"
#include "framework/geometry/Triangulation.h"

namespace geometry {

using engine::GameObject;
using engine::Vec3;

void RegisterGeometryComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<GeneratedMesh>();
    r.Add<PolygonGen>();
    r.Add<PolygonLoopDir>();
    r.Add<SegmentsCross>();
    r.Add<PointPolygonIntersection>();
    r.Add<DoublePolygonIntersection>();
}

namespace {
GameObject* Child(GameObject* parent, const char* name, Vec3 position) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(position);
    return go;
}
}  // namespace

void BuildGeometryScene(engine::Scene& /*scene: nodes go into the active scene*/) {
    GameObject* root = GameObject::Create("Geometry");

    GameObject* first = Child(root, "PolygonA", {0, 0, 0});
    auto* genA = first->AddComponent<PolygonGen>();
    genA->seed = 1;
    // With dots in 0..99, the shift by (60, 30) leaves the two clouds a shared region of x 60..99
    // and y 30..99, so the polygons can overlap.
    GameObject* second = Child(root, "PolygonB", {60, 30, 0});
    auto* genB = second->AddComponent<PolygonGen>();
    genB->seed = 2;
    genB->m_color = engine::Color(1, 0.5f, 0, 1);

    Child(root, "Probe", {50, 50, 0})->AddComponent<PointPolygonIntersection>()->m_oPolygon = genA;
    auto* overlap = Child(root, "Overlap", {0, -20, 0})->AddComponent<DoublePolygonIntersection>();
    overlap->m_oFirst = genA;
    overlap->m_oSecond = genB;

    GameObject* loop = Child(root, "LoopDir", {-60, 0, 0});
    // The corners run counter-clockwise: right, up, then left. Swapping two of them would change
    // the winding under test.
    const Vec3 square[] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    for (int i = 0; i < 4; ++i) Child(loop, "Corner", square[i]);
    loop->AddComponent<PolygonLoopDir>();

    GameObject* segments = Child(root, "Segments", {-60, 40, 0});
    // Taken two by two in this order, the ends form the diagonals of a 20 by 20 square, which meet
    // at (10, 10).
    const Vec3 ends[] = {{0, 0, 0}, {20, 20, 0}, {0, 20, 0}, {20, 0, 0}};
    for (int i = 0; i < 4; ++i) Child(segments, "End", ends[i]);
    segments->AddComponent<SegmentsCross>();

    // The third cloud's outline, triangulated into a flat mesh.
    SimplePolygon outline;
    PolygonGen::BuildPolygon(PolygonGen::MakeDots(3, 100), 0.0, 10, {0, 0}, outline);
    std::vector<Vec3> points;
    // The outline is two-dimensional, so its points are lifted to z = 0 for the mesh builder.
    for (const auto& p : outline.Points()) points.emplace_back(p->x, p->y, 0);
    GameObject* meshes = Child(root, "Meshes", {-160, 0, 0});
    Triangulation::Generate2DMesh(points, meshes->transform(), "Materials/Geometry", "Outline");
}

}  // namespace geometry

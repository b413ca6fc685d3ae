/*
 * Shows the geometry test scene and lets the user move two of its objects. ShowGeometryScene loads
 * the scene, then adds a camera, a text label and an object holding both a GeometryViewer and a
 * MeshRenderer. Viewer and renderer share one mesh, which the viewer empties and refills with flat
 * strips in every LateUpdate. Its Update fits the camera to the window and turns clicks and arrow
 * keys into new positions, and LateUpdate reads positions and the tests' texts back from the
 * scene. The scene has to be loaded before its objects can be looked up by path.
 */
#include "app/main/GeometryView.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "framework/geometry/DoublePolygonIntersection.h"
#include "framework/geometry/GeneratedMesh.h"
#include "framework/geometry/GeometryScene.h"
#include "framework/geometry/PointPolygonIntersection.h"
#include "framework/geometry/PolygonGen.h"
#include "framework/geometry/PolygonLoopDir.h"
#include "framework/geometry/SegmentsCross.h"

namespace game::app {
namespace {
using namespace engine;

// Appends a flat strip of `width` from a to b (in the x-y plane, facing -z).
void AddSegment(Mesh& m, std::vector<uint32_t>& idx, Vec3 a, Vec3 b, float width) {
    Vec3 d = b - a;
    float len = glm::length(d);
    // Points that coincide add nothing, which also keeps the division by len below away from zero.
    if (len < 1e-5f)
        return;
    // Perpendicular to d in the x-y plane and half the width long. From (0,0,0) to (10,0,0) with
    // width 0.8, n is (0, 0.4, 0), so the corners lie at y -0.4 and 0.4.
    Vec3 n = Vec3(-d.y, d.x, 0) / len * (width * 0.5f);
    // Taken before the corners are pushed, so the indices point at this strip's own four vertices
    // however many strips the mesh already holds.
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a - n, a + n, b + n, b - n}) {
        m.vertices.push_back(p);
        m.normals.push_back({0, 0, -1});
    }
    // Two triangles that share the diagonal from a - n to b + n.
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> MeshFromData(const geometry::MeshData& d) {
    auto m = std::make_shared<Mesh>();
    m->vertices = d.m_lVertices;
    m->normals = d.m_lNormals;
    std::vector<uint32_t> idx(d.m_lTriangles.begin(), d.m_lTriangles.end());
    m->SetTriangles(std::move(idx));
    // Normals that don't match the vertices one to one are replaced; this comes after SetTriangles
    // because computing them needs the triangles.
    if (m->normals.size() != m->vertices.size())
        m->RecalculateNormals();
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

// Redraws the outlines each frame and shows the tests' answers.
class GeometryViewer : public Component {
    TC_COMPONENT(GeometryViewer)
public:
    Ref<Text> label;
    Ref<GameObject> probe;
    Ref<GameObject> moving;

protected:
    void Update() override {
        Camera* cam = Camera::main();
        if (!cam)
            return;
        // Frame the whole scene (x -165..165, y -25..135) whatever the window's shape.
        float aspect = cam->aspect() > 0 ? cam->aspect() : 1.0f;
        // The size is half the visible height, so the half width is aspect times it. At 720 by
        // 1280 the aspect is 0.5625, 165 / 0.5625 is about 293, and the size becomes about 323.
        // Above an aspect of 2.0625 the 80 wins and the size stays 88.
        cam->SetOrthographicSize(1.1f * std::max(80.0f, 165.0f / aspect));
        for (const Finger& f : Input::fingers())
            if (f.wentDown)
                if (GameObject* p = probe.Get()) {
                    // The third coordinate is the distance from the camera to the plane z = 0: 100
                    // for a camera at z -100.
                    Vec3 w = cam->ScreenToWorldPoint(
                        {f.screenPosition, -cam->transform()->position().z});
                    // The probe snaps to whole coordinates, so a click at (12.4, 7.6) puts it at
                    // (12, 8). If several fingers go down in one frame, the last one decides.
                    p->transform()->SetPosition({std::round(w.x), std::round(w.y), 0});
                }
        if (GameObject* mv = moving.Get()) {
            // Opposite keys pressed in the same frame cancel out and leave the object where it is.
            Vec3 step(0);
            if (Input::GetKeyDown(KeyCode::Left))
                step.x -= 5;
            if (Input::GetKeyDown(KeyCode::Right))
                step.x += 5;
            if (Input::GetKeyDown(KeyCode::Up))
                step.y += 5;
            if (Input::GetKeyDown(KeyCode::Down))
                step.y -= 5;
            if (step != Vec3(0))
                mv->transform()->SetPosition(mv->transform()->position() + step);
        }
    }
    void LateUpdate() override {
        // Generated meshes become drawn meshes once.
        for (GameObject* root : Runtime::Get().ActiveScene().GetRootGameObjects())
            for (auto* g : root->GetComponentsInChildren<geometry::GeneratedMesh>(true))
                if (!g->GetComponent<MeshRenderer>()) {
                    // The renderer also marks the object as done, so later changes to m_oMesh are
                    // not picked up.
                    auto* r = g->gameObject()->AddComponent<MeshRenderer>();
                    r->SetSharedMesh(MeshFromData(g->m_oMesh));
                    r->SetColor(Color::Hex(0x8BC34AFF));
                }
        Mesh& m = *m_pLines;
        m.vertices.clear();
        m.normals.clear();
        std::vector<uint32_t> idx;
        for (GameObject* root : Runtime::Get().ActiveScene().GetRootGameObjects())
            for (auto* gen : root->GetComponentsInChildren<geometry::PolygonGen>()) {
                for (const auto& dot : gen->dot_list) {
                    // Dots are relative to the generator and need its truncated position added,
                    // while the polygon's points below are drawn as they stand.
                    Vec3 p(static_cast<float>(dot.x) + gen->TruncatedPosition().x,
                           static_cast<float>(dot.y) + gen->TruncatedPosition().y, 0);
                    // As long as it is wide, so each dot shows as a 0.8 square centred on p.
                    AddSegment(m, idx, p - Vec3(0.4f, 0, 0), p + Vec3(0.4f, 0, 0), 0.8f);
                }
                const auto& pts = gen->m_polygon.Points();
                for (size_t i = 0; i < pts.size(); ++i) {
                    const auto& a = pts[i];
                    // The modulo closes the outline: with four points, the last strip runs from
                    // point 3 to point 0.
                    const auto& b = pts[(i + 1) % pts.size()];
                    AddSegment(m, idx, {static_cast<float>(a->x), static_cast<float>(a->y), -0.1f},
                               {static_cast<float>(b->x), static_cast<float>(b->y), -0.1f}, 0.6f);
                }
            }
        // The winding test's corners as a loop, the segment test's ends as two segments.
        if (GameObject* loop = GameObject::Find("Geometry/LoopDir")) {
            auto& k = loop->children();
            for (size_t i = 0; i < k.size(); ++i)
                AddSegment(m, idx, k[i]->transform()->position(),
                           k[(i + 1) % k.size()]->transform()->position(), 0.8f);
        }
        if (GameObject* seg = GameObject::Find("Geometry/Segments")) {
            auto& k = seg->children();
            // Children are taken in pairs, 0 with 1 and 2 with 3; an odd one at the end is left
            // out.
            for (size_t i = 0; i + 1 < k.size(); i += 2)
                AddSegment(m, idx, k[i]->transform()->position(), k[i + 1]->transform()->position(),
                           0.8f);
        }
        if (GameObject* p = probe.Get()) {
            Vec3 c = p->transform()->position();
            // Both ends come out at z -0.2, nearer the camera than the outlines at -0.1, so the
            // cross is drawn over them.
            AddSegment(m, idx, c - Vec3(2, 0, 0.2f), c + Vec3(2, 0, -0.2f), 0.8f);
            AddSegment(m, idx, c - Vec3(0, 2, 0.2f), c + Vec3(0, 2, -0.2f), 0.8f);
        }
        m.SetTriangles(std::move(idx));
        m.RecalculateBounds();
        m.MarkChanged();

        std::string text = "Click: move the probe   Arrows: move polygon B\n";
        for (GameObject* root : Runtime::Get().ActiveScene().GetRootGameObjects()) {
            for (auto* c : root->GetComponentsInChildren<geometry::PointPolygonIntersection>())
                text += c->Text() + "\n";
            for (auto* c : root->GetComponentsInChildren<geometry::DoublePolygonIntersection>())
                text += c->Text() + "\n";
            for (auto* c : root->GetComponentsInChildren<geometry::PolygonLoopDir>())
                text += c->Text() + "\n";
            for (auto* c : root->GetComponentsInChildren<geometry::SegmentsCross>())
                text += c->Text() + "\n";
        }
        if (Text* t = label.Get())
            t->SetText(text);
    }

public:
    std::shared_ptr<Mesh> m_pLines = std::make_shared<Mesh>();
};

}  // namespace

void ShowGeometryScene(Runtime& runtime) {
    geometry::RegisterGeometryComponents();
    runtime.LoadScene("geometry", geometry::BuildGeometryScene);

    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // Only a starting value; the viewer's Update sets the size anew each frame.
    cam->SetOrthographicSize(150);
    cam->SetBackgroundColor(Color::Hex(0x1E2A38FF));
    camGo->transform()->SetPosition({0, 40, -100});

    GameObject* lines = GameObject::Create("Outlines");
    auto* viewer = lines->AddComponent<GeometryViewer>();
    auto* r = lines->AddComponent<MeshRenderer>();
    // It must be the viewer's own mesh object, since LateUpdate rewrites that one in place.
    r->SetSharedMesh(viewer->m_pLines);
    r->SetColor(Color::Hex(0xFFD54FFF));

    GameObject* canvas = GameObject::CreateUI("GeometryCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    GameObject* label = GameObject::CreateUI("Answers", canvas->transform());
    label->rectTransform()->SetAnchors({0, 0}, {1, 0.3f});
    label->rectTransform()->SetSizeDelta({-40, 0});
    label->rectTransform()->SetAnchoredPosition({0, 0});
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(26);
    text->SetColor(Color::White());
    text->SetAlignment(TextAnchor::LowerLeft);
    text->SetRaycastTarget(false);
    viewer->label = Ref<Text>(text);
    // If the scene lacks this object the reference stays empty, and the viewer skips the probe's
    // clicks and cross.
    if (GameObject* p = GameObject::Find("Geometry/Probe"))
        viewer->probe = Ref<GameObject>(p);
    if (GameObject* b = GameObject::Find("Geometry/PolygonB"))
        viewer->moving = Ref<GameObject>(b);
    UISystem::Install(runtime);
}

}  // namespace game::app

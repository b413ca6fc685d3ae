// Baking a kind's parts into one mesh: the baked object draws the picture its parts drew, its
// coarser stand-ins change only outline pixels, and what may be shown later stays apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBaker.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// A part of a test object: a built-in shape, its place and size, and its colour.
struct Piece {
    const char* shape;
    Vec3 position, scale;
    uint32_t colour = 0xffffffff;
};

struct PartSpec {
    const char* shape;
    Vec3 position, euler, scale;
    uint32_t colour;
};

// An object made as the kinds' templates make them: a rotated "Model" node holding primitive
// parts, and an inactive badge.
GameObject* MakeKind() {
    static const PartSpec parts[] = {
        {"Sphere", {0, -0.1f, 0}, {0, 0, 0}, {0.5f, 0.62f, 0.5f}, 0xc8843aff},
        {"Sphere", {0, 0.16f, 0}, {0, 0, 0}, {0.58f, 0.3f, 0.58f}, 0x7a4a22ff},
        {"Cylinder", {0.1f, 0.34f, 0}, {0, 0, 25}, {0.06f, 0.08f, 0.06f}, 0x5a321aff},
        {"Cone", {0, -0.42f, 0}, {0, 0, 180}, {0.1f, 0.08f, 0.1f}, 0xa06a2aff},
        {"Torus", {0, 0, -0.3f}, {90, 0, 0}, {0.3f, 0.036f, 0.3f}, 0x1a1a2aff},
        {"Capsule", {-0.25f, 0, 0}, {0, 40, 70}, {0.08f, 0.12f, 0.08f}, 0x3a9a5aff},
        {"Cube", {0.2f, -0.1f, -0.25f}, {10, 20, 30}, {0.2f, 0.06f, 0.1f}, 0xe0e0f0ff},
    };
    GameObject* root = GameObject::Create("Kind");
    GameObject* model = GameObject::Create("Model", root->transform());
    model->transform()->SetLocalEulerAngles({-90, 0, 0});
    for (const PartSpec& p : parts) {
        GameObject* go = GameObject::Create(p.shape, model->transform());
        go->transform()->SetLocalPosition(p.position);
        go->transform()->SetLocalEulerAngles(p.euler);
        go->transform()->SetLocalScale(p.scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMesh(Mesh::Primitive(p.shape));
        r->SetColor(Color::Hex(p.colour));
    }
    GameObject* badge = GameObject::Create("Symbol", model->transform());
    GameObject::Create("Dot", badge->transform())
        ->AddComponent<MeshRenderer>()
        ->SetSharedMesh(Mesh::Primitive("Sphere"));
    badge->SetActive(false);
    return root;
}

struct Difference {
    int strong = 0;        // pixels whose colour moved by more than 32 of 255 in a channel
    int awayFromEdge = 0;  // of those, pixels with no edge next to them in the first picture
    int covered = 0;       // pixels the object covers in either picture
    int maxDelta = 0;
};

int Delta(Color a, Color b) {
    return static_cast<int>(std::lround(
        255 * std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)})));
}

Difference Compare(const Texture2D& a, const Texture2D& b, Color background) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color ca = a.GetPixel(x, y), cb = b.GetPixel(x, y);
            if (Delta(ca, background) > 4 || Delta(cb, background) > 4)
                ++d.covered;
            int delta = Delta(ca, cb);
            d.maxDelta = std::max(d.maxDelta, delta);
            if (delta <= 32)
                continue;
            ++d.strong;
            // An outline or a seam between parts passes within a pixel.
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = std::clamp(x + dx, 0, a.width() - 1);
                    int ny = std::clamp(y + dy, 0, a.height() - 1);
                    if (Delta(a.GetPixel(nx, ny), ca) > 32)
                        edge = true;
                }
            if (!edge)
                ++d.awayFromEdge;
        }
    return d;
}

const Color bg(0.95f, 0.92f, 1.0f, 1);

// An orthographic camera looking along +z from `position` over the pale background.
Camera* MakeCamera(Vec3 position) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetBackgroundColor(bg);
    cam->SetClipPlanes(0.1f, 100);
    camGo->transform()->SetPosition(position);
    return cam;
}

TEST(BakeTest, BakedObjectDrawsLikeItsPartsAndStandInsOnlyTouchTheOutline) {
    engine::testing::World world;
    RenderSystem render(world.runtime(),
                        {.mode = RenderSystem::Mode::Offscreen, .width = 256, .height = 256});
    if (!render.ok())
        GTEST_SKIP() << "no GL context here";
    Camera* cam = MakeCamera({0, 0, -20});
    // Pixels per unit at the object: 256 / (2 * size). Large shows the full parts; small
    // (about 40 px across) a stand-in.
    const float sizes[] = {0.6f, 3.2f};

    auto draw = [&](float size) {
        cam->SetOrthographicSize(size);
        world.RunFrames(1);
        return std::make_pair(render.ReadPixels(), render.stats().triangles);
    };
    GameObject* parts = MakeKind();
    parts->transform()->SetRotation(math::Euler(90, 0, 0));  // as it stands in the tray
    std::pair<std::shared_ptr<Texture2D>, long> before[2];
    for (int i = 0; i < 2; ++i) before[i] = draw(sizes[i]);
    DestroyImmediate(parts);

    GameObject* kind = MakeKind();
    kind->transform()->SetRotation(math::Euler(90, 0, 0));
    EXPECT_EQ(BakeRenderers(kind), 7);
    EXPECT_EQ(kind->GetComponentsInChildren<MeshRenderer>(false).size(), 1u);
    ASSERT_TRUE(kind->transform()->Find("Model/Symbol/Dot")) << "an inactive badge stays apart";
    EXPECT_EQ(kind->transform()->Find("Model")->childCount(), 1);
    EXPECT_EQ(BakeRenderers(kind), 0) << "a second bake finds the baked mesh and leaves it";

    auto full = draw(sizes[0]);
    const Mesh& baked = *kind->GetComponent<MeshRenderer>()->sharedMesh();
    EXPECT_EQ(full.second, static_cast<long>(baked.triangles().size() / 3))
        << "up close the full mesh is drawn";
    EXPECT_LT(full.second, before[0].second) << "faces inside other parts are left out";
    Difference same = Compare(*before[0].first, *full.first, bg);
    EXPECT_GT(same.covered, 256 * 256 / 8);
    EXPECT_LE(same.maxDelta, 3) << "the baked mesh draws the parts' picture";

    auto small = draw(sizes[1]);
    EXPECT_LT(small.second, before[1].second / 2) << "small on screen, fewer segments";
    Difference outline = Compare(*before[1].first, *small.first, bg);
    EXPECT_GT(outline.covered, 400);
    EXPECT_GT(outline.strong, 0) << "the stand-in was not drawn";
    EXPECT_LE(outline.awayFromEdge, outline.strong / 20) << "only pixels along outlines change";

    // The badge shown later draws beside the baked mesh.
    kind->transform()->Find("Model/Symbol")->gameObject()->SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(render.stats().meshes, 2);
}

// Faces that lie inside another part's solid cannot be seen from any side and are left out;
// a ring is no solid (what sits in its hole shows), and faces on another part's surface stay.
TEST(BakeTest, FacesInsideAnotherPartAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<const char*> drawn;  // the shapes whose every face remains
    };
    const Case cases[] = {
        {"a box inside a ball",
         {{"Sphere", {0, 0, 0}, {1, 1, 1}}, {"Cube", {0, 0, 0}, {0.3f, 0.3f, 0.3f}}},
         {"Sphere"}},
        {"a ball inside a stretched box",
         {{"Cube", {0, 0, 0}, {2, 0.5f, 0.5f}}, {"Sphere", {0.6f, 0, 0}, {0.4f, 0.4f, 0.4f}}},
         {"Cube"}},
        {"a ball in a ring's hole",
         {{"Torus", {0, 0, 0}, {1, 1, 1}}, {"Sphere", {0, 0, 0}, {0.3f, 0.3f, 0.3f}}},
         {"Torus", "Sphere"}},
        {"two boxes in the same place",
         {{"Cube", {0, 0, 0}, {1, 1, 1}}, {"Cube", {0, 0, 0}, {1, 1, 1}}},
         {"Cube", "Cube"}},
    };
    engine::testing::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = GameObject::Create("Kind");
        for (const Piece& p : c.pieces) {
            GameObject* go = GameObject::Create(p.shape, root->transform());
            go->transform()->SetLocalPosition(p.position);
            go->transform()->SetLocalScale(p.scale);
            go->AddComponent<MeshRenderer>()->SetSharedMesh(Mesh::Primitive(p.shape));
        }
        ASSERT_EQ(BakeRenderers(root), static_cast<int>(c.pieces.size()));
        size_t expected = 0;
        for (const char* shape : c.drawn) expected += Mesh::Primitive(shape)->triangles().size();
        EXPECT_EQ(root->GetComponent<MeshRenderer>()->sharedMesh()->triangles().size(), expected);
        DestroyImmediate(root);
    }
}

// A part poking out of another keeps what shows: up close the baked object draws the picture
// the parts drew, though it has fewer faces.
TEST(BakeTest, PartPokingOutKeepsWhatShows) {
    engine::testing::World world;
    RenderSystem render(world.runtime(),
                        {.mode = RenderSystem::Mode::Offscreen, .width = 256, .height = 256});
    if (!render.ok())
        GTEST_SKIP() << "no GL context here";
    MakeCamera({0.1f, 0.1f, -20})->SetOrthographicSize(0.6f);  // 213 pixels a unit: no stand-in
    auto make = [] {
        GameObject* root = GameObject::Create("Kind");
        root->transform()->SetEulerAngles({30, 40, 0});
        const Piece pieces[] = {{"Sphere", {0, 0, 0}, {1, 1, 1}, 0xd04040ff},
                                {"Cylinder", {0.3f, 0.3f, 0}, {0.3f, 0.5f, 0.3f}, 0x40a040ff},
                                {"Capsule", {-0.2f, 0, 0.1f}, {0.2f, 0.3f, 0.2f}, 0x4040d0ff}};
        for (const Piece& p : pieces) {
            GameObject* go = GameObject::Create(p.shape, root->transform());
            go->transform()->SetLocalPosition(p.position);
            go->transform()->SetLocalEulerAngles({0, 0, 50});
            go->transform()->SetLocalScale(p.scale);
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetSharedMesh(Mesh::Primitive(p.shape));
            r->SetColor(Color::Hex(p.colour));
        }
        return root;
    };
    GameObject* parts = make();
    world.RunFrames(1);
    auto before = render.ReadPixels();
    long partTriangles = render.stats().triangles;
    DestroyImmediate(parts);
    GameObject* kind = make();
    ASSERT_EQ(BakeRenderers(kind), 3);
    world.RunFrames(1);
    const Mesh& baked = *kind->GetComponent<MeshRenderer>()->sharedMesh();
    EXPECT_EQ(render.stats().triangles, static_cast<long>(baked.triangles().size() / 3));
    EXPECT_LT(render.stats().triangles, partTriangles);
    Difference d = Compare(*before, *render.ReadPixels(), bg);
    EXPECT_GT(d.covered, 256 * 256 / 8);
    EXPECT_LE(d.maxDelta, 3);
}

}  // namespace

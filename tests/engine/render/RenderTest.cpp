/*
 * Draws small scenes and judges them by the pixels read back and by the renderer's counters. The
 * fixture joins a test world to an offscreen renderer; a test builds cameras and shapes, runs a
 * world frame and then looks at the picture and counters that frame left. The texture, sprite and
 * camera arithmetic tests work without a renderer, and the skipping of unchanged frames is tested
 * on a window. The number of frames run matters wherever the kept scene layer is checked, since a
 * scene must rest before it is kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// Pictures saved here are for people to look at; no test reads them back.
const std::filesystem::path kShots = TC_TEST_SHOTS_DIR;

// Compares the three colour channels one by one and ignores alpha. The default tolerance is about
// 20 steps of 255, wide enough for rounding and slight shading but not for a different colour.
bool Near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

// The position is set before LookAt, which turns the camera from where it stands at that moment.
// The name matters: "Main Camera" is what Camera::main() finds without a flag.
Camera* MakeCamera(const char* name, Vec3 pos, Vec3 target, Color bg) {
    GameObject* go = GameObject::Create(name);
    auto* cam = go->AddComponent<Camera>();
    cam->SetBackgroundColor(bg);
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(target);
    return cam;
}

// The shape is lit, so its pixels differ from the given colour. Tests that look for the pure
// colour set _Emission to 1 on the material afterwards.
MeshRenderer* MakeShape(const char* name, std::shared_ptr<Mesh> mesh, Color c, Vec3 pos) {
    GameObject* go = GameObject::Create(name);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMesh(std::move(mesh));
    r->SetColor(c);
    go->transform()->SetPosition(pos);
    return r;
}

// Owns the world and the renderer attached to its runtime. SetUp makes a frame of 360 by 640,
// whose centre pixel (180, 320) several tests sample; a test that needs another size calls Start
// again before building its scene.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { Start(360, 640); }
    void Start(int w, int h) {
        // The old renderer goes first. Assigning the new one straight away would construct it
        // while the old one was still attached to the same runtime.
        render.reset();
        render = std::make_unique<RenderSystem>(
            world.runtime(),
            RenderSystem::Options{.mode = RenderSystem::Mode::Offscreen, .width = w, .height = h});
        ASSERT_TRUE(render->ok());
    }
    void TearDown() override { render.reset(); }
    // Advances the world by one frame and returns what was drawn. Row 0 of the picture is the
    // bottom row, as in interface coordinates, so a rectangle given to a drawer can be looked up
    // in the picture with the same numbers.
    std::shared_ptr<Texture2D> Frame() {
        world.RunFrames(1);
        return render->ReadPixels();
    }
    // Declared before the renderer, which holds on to this world's runtime and so has to be
    // destroyed first.
    engine::testing::World world;
    std::unique_ptr<RenderSystem> render;
};

}  // namespace

// The picture the lead looks at: a lit cube and one line per interface language.
TEST_F(RenderTest, LitCubeAndTextInFourLanguages) {
    // Replaces the 360 by 640 renderer from SetUp. The text boxes below are 680 wide and start as
    // high as y = 1120, so they need the larger frame.
    Start(720, 1280);
    const Color bg = Color::Hex(0x20304aff);
    MakeCamera("Main Camera", {0, 2.2f, -4.5f}, {0, 0, 0}, bg);
    auto* cube = MakeShape("Cube", Mesh::Box(), Color::Hex(0xe4574bff), {0, -0.4f, 0});
    cube->transform()->SetEulerAngles({0, 35, 0});

    struct Line {
        const char* lang;
        const char* text;
        Rect box;
    };
    std::vector<Line> lines = {{"EN_US", "Three of a kind clears the heap", {}},
                               {"ZH_CN", "简体中文：三个相同即可消除", {}},
                               {"ZH_TW", "繁體中文：三個相同即可消除", {}},
                               {"JA_JP", "日本語：三つそろえて片付けよう", {}}};
    for (auto& l : lines) {
        auto font = Font::Default(l.lang);
        ASSERT_TRUE(font) << l.lang;
        // Checks each code point by itself, because the pixel counts further down could still pass
        // with a few characters missing from a line.
        for (uint32_t cp : Font::DecodeUtf8(l.text))
            EXPECT_TRUE(font->HasGlyph(cp)) << l.lang << " U+" << std::hex << cp;
    }
    render->AddUIDrawer([&](UIFrame& f) {
        // Boxes are 60 high and 90 apart, counted down from 1180: the first covers y 1120 to 1180
        // and the fourth 850 to 910. All stay clear of the cube's sample area, which ends at 700.
        float y = 1180;
        for (auto& l : lines) {
            auto font = Font::Default(l.lang);
            TextSettings st;
            st.fontSize = 40;
            st.size = {680, 60};
            st.alignment = TextAnchor::MiddleCenter;
            auto layout = font->Layout(l.text, st);
            // Filled in while the frame is drawn and read by the pixel check at the end, so the
            // frame must run before that check.
            l.box = {20, y - 60, 680, 60};
            f.Overlay().AddText(*font, layout, {20, y - 60}, Color::White());
            y -= 90;
        }
    });
    auto px = Frame();
    ASSERT_TRUE(px);
    ASSERT_TRUE(px->SavePNG(kShots / "cube_and_text.png"));

    // The cube sits in the middle of the lower half and shows at least two shaded faces.
    int cubePixels = 0;
    std::vector<Color> shades;
    for (int y = 200; y < 700; y += 4)
        for (int x = 160; x < 560; x += 4) {
            Color c = px->GetPixel(x, y);
            // Keeps reddish samples only. The background has more blue than red, while the cube's
            // colour keeps red well above blue even on a darker face.
            if (Near(c, bg) || c.r < c.b + 0.1f)
                continue;
            ++cubePixels;
            bool seen = false;
            // A colour counts as a new shade when it differs from every stored one by 0.04 or more
            // in some channel. The cap of 16 keeps the list short if a face shows a gradient.
            for (auto& s : shades)
                if (Near(s, c, 0.04f))
                    seen = true;
            if (!seen && shades.size() < 16)
                shades.push_back(c);
        }
    EXPECT_GT(cubePixels, 1000);
    EXPECT_GE(shades.size(), 2u);

    // Every text line has glyph pixels, and gaps between them (not one filled block).
    for (auto& l : lines) {
        // A box holds 680 * 60 = 40800 pixels, so between 816 and 20400 of them must be bright.
        // Too few means the text is missing, too many that the glyphs came out as solid blocks.
        // The dark background never counts as lit.
        int lit = 0, total = 0;
        for (int y = static_cast<int>(l.box.y); y < static_cast<int>(l.box.yMax()); ++y)
            for (int x = static_cast<int>(l.box.x); x < static_cast<int>(l.box.xMax());
                 ++x, ++total)
                if (px->GetPixel(x, y).r > 0.7f && px->GetPixel(x, y).b > 0.7f)
                    ++lit;
        EXPECT_GT(lit, total / 50) << l.lang;
        EXPECT_LT(lit, total / 2) << l.lang;
    }
}

TEST_F(RenderTest, CullingMaskAndDepthOrder) {
    const Color blue{0, 0, 1, 1};
    Camera* a = MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, blue);
    // Sees every layer except 8, the one the cube is put on below. The overlay camera made later
    // has the opposite mask, so the two never draw the same object.
    a->SetCullingMask(~(1u << 8));
    auto* cube = MakeShape("Cube", Mesh::Box({2, 2, 2}), Color(1, 0, 0, 1), {0, 0, 0});
    cube->gameObject()->SetLayer(8);
    // Full emission takes the light out of the result, so the cube can be compared with pure red.
    cube->material()->SetFloat("_Emission", 1);
    auto px = Frame();
    EXPECT_TRUE(Near(px->GetPixel(180, 320), blue)) << "layer 8 must be culled";

    Camera* b = MakeCamera("Overlay", {0, 0, -5}, {0, 0, 0}, blue);
    b->SetDepth(1);
    b->SetClearFlags(CameraClearFlags::Depth);
    b->SetCullingMask(1u << 8);
    px = Frame();
    EXPECT_TRUE(Near(px->GetPixel(180, 320), {1, 0, 0, 1}))
        << "the later camera draws its layer on top";
    EXPECT_TRUE(Near(px->GetPixel(5, 5), blue))
        << "a depth-only clear keeps the first camera's picture";

    // Depth order, not creation order, decides: the lower-depth camera's solid clear would hide it.
    b->SetDepth(-1);
    // With depth -1 the overlay camera now draws first, and the solid clear of the other camera
    // then paints over its cube.
    px = Frame();
    EXPECT_TRUE(Near(px->GetPixel(180, 320), blue));
}

TEST_F(RenderTest, InterfaceQuadsBatchByTextureAndClip) {
    MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, Color::Black());
    auto texA = std::make_shared<Texture2D>(4, 4, Color(0, 1, 0, 1));
    auto texB = std::make_shared<Texture2D>(4, 4, Color(1, 0, 1, 1));
    // The drawer captures this by reference and runs again on each frame, so setting it between
    // frames swaps the whole interface without registering another drawer.
    int mode = 0;
    render->AddUIDrawer([&](UIFrame& f) {
        UIDrawList& l = f.Overlay();
        if (mode == 0) {
            // Many quads, many clip rects, one texture: one call.
            for (int i = 0; i < 1000; ++i)
                l.AddRect(texA.get(), {float(i % 36) * 10, float(i / 36) * 10, 9, 9}, {0, 0, 1, 1},
                          Color::White(), Rect{0, 0, 180, 640});
        } else if (mode == 1) {
            // Neighbouring quads use different textures, so none can join the one before it, and
            // ten quads cost ten calls. Sorting them by texture would take fewer calls but would
            // change which quad lies on top where they overlap.
            for (int i = 0; i < 10; ++i)
                l.AddRect(i % 2 ? texB.get() : texA.get(), {float(i) * 30, 0, 20, 20}, {0, 0, 1, 1},
                          Color::White());
        } else {
            // A round-ish mask made of one quad on the left half; content covers everything.
            l.BeginMask();
            // What is drawn between BeginMask and EndMask gives the mask its shape; what follows,
            // up to PopMask, shows only inside it. The content quad covers the full width, so its
            // right half disappears because of the mask alone.
            l.AddRect(nullptr, {0, 0, 180, 640}, {0, 0, 1, 1}, Color::White());
            l.EndMask();
            l.AddRect(texB.get(), {0, 0, 360, 640}, {0, 0, 1, 1}, Color::White());
            l.PopMask();
            // Lies at x 300 to 320, outside the mask's left half, so it would be hidden if the
            // mask were still in force.
            l.AddRect(texA.get(), {300, 600, 20, 20}, {0, 0, 1, 1}, Color::White());
        }
    });
    // Quad 19 starts at x = 190 in the first row and would cover the sampled pixel (195, 5), but
    // the clip rect ends at 180. The clip therefore has to work within the single draw call,
    // without splitting the batch.
    auto px = Frame();
    EXPECT_EQ(render->stats().uiDrawCalls, 1);
    EXPECT_TRUE(Near(px->GetPixel(5, 5), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(px->GetPixel(195, 5), Color::Black()))
        << "quads right of the clip rect are cut";

    mode = 1;
    Frame();
    EXPECT_EQ(render->stats().uiDrawCalls, 10);

    mode = 2;
    px = Frame();
    EXPECT_TRUE(Near(px->GetPixel(90, 300), {1, 0, 1, 1}));
    EXPECT_TRUE(Near(px->GetPixel(270, 300), Color::Black()))
        << "content outside the mask is hidden";
    EXPECT_TRUE(Near(px->GetPixel(310, 610), {0, 1, 0, 1}))
        << "after PopMask drawing is unmasked again";
}

TEST_F(RenderTest, StrengthPropertyFillsPartOfTheSurface) {
    MakeCamera("Main Camera", {0, 0, -2}, {0, 0, 0}, Color::Black());
    // The bar runs from x = -0.8 to 0.8, so a strength of 0.25 fills it up to x = -0.4. The point
    // at -0.7 has u = 0.06 and belongs to the full part; the point at 0.5 has u = 0.81 and belongs
    // to the dim part.
    auto* q = MakeShape("Bar", Mesh::Quad({1.6f, 0.4f}), Color::White(), {0, 0, 0});
    q->material()->SetFloat("_Emission", 1);
    MaterialPropertyBlock block;
    block.SetFloat("_Strength", 0.25f);
    q->SetPropertyBlock(block);
    auto px = Frame();
    // Screen x grows with world x and u runs along x: the left quarter is full, the rest dim.
    Vec3 left = Camera::main()->WorldToScreenPoint({-0.7f, 0, 0});
    Vec3 right = Camera::main()->WorldToScreenPoint({0.5f, 0, 0});
    EXPECT_GT(px->GetPixel(int(left.x), int(left.y)).r, 0.9f);
    float dim = px->GetPixel(int(right.x), int(right.y)).r;
    EXPECT_GT(dim, 0.1f);
    EXPECT_LT(dim, 0.5f);
}

TEST_F(RenderTest, ParticlesBurstAndFade) {
    MakeCamera("Main Camera", {0, 0, -6}, {0, 0, 0}, Color::Black());
    GameObject* go = GameObject::Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->m_iBurstCount = 40;
    ps->m_fStartLifetime = 0.5f;
    ps->m_fStartSize = 0.6f;
    ps->m_oStartColor = Color(1, 1, 0, 1);
    ps->Play();
    // The burst happens inside Play itself, before any frame has run.
    EXPECT_EQ(ps->particleCount(), 40);
    auto px = Frame();
    EXPECT_EQ(render->stats().particles, 40);
    int bright = 0;
    for (int y = 0; y < 640; y += 4)
        for (int x = 0; x < 360; x += 4)
            if (px->GetPixel(x, y).r > 0.3f)
                ++bright;
    EXPECT_GT(bright, 20);
    // Longer than the 0.5 s lifetime, so the whole burst has died. The system does not loop yet,
    // so nothing is left to emit and it counts as finished.
    world.Advance(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->m_bLoop = true;
    ps->m_fDuration = 0.2f;
    ps->Play();
    // Bursts fall at 0, 0.2 and 0.4 s, and with a lifetime of 0.5 s none of their particles has
    // died at 0.45 s. The check asks for two bursts of 40, which leaves room for how frame steps
    // fall around the last one.
    world.Advance(0.45);
    EXPECT_GE(ps->particleCount(), 80) << "a looping system bursts again each duration";
}

TEST(RenderWindowTest, UnchangedFramesAreSkipped) {
    engine::testing::World world;
    RenderSystem render(world.runtime(),
                        {.mode = RenderSystem::Mode::Window, .width = 200, .height = 300});
    if (!render.ok())
        GTEST_SKIP() << "no window on this video driver";
    MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, Color::Black());
    auto* cube = MakeShape("Cube", Mesh::Box(), Color::White(), {0, 0, 0});
    // Lets the first drawing of the new scene finish before the counter is taken as the baseline.
    // framesDrawn adds up over the renderer's life, so the checks below compare differences.
    world.RunFrames(2);
    int drawn = render.stats().framesDrawn;
    world.RunFrames(5);
    EXPECT_EQ(render.stats().framesDrawn, drawn) << "nothing moved: nothing drawn";
    cube->transform()->SetPosition({0.5f, 0, 0});
    world.RunFrames(1);
    EXPECT_EQ(render.stats().framesDrawn, drawn + 1);
    // A plain write to a field, with no setter to report it: the renderer has to find the
    // difference by itself when it decides whether to draw.
    cube->material()->color = Color(1, 0, 0, 1);
    world.RunFrames(1);
    EXPECT_EQ(render.stats().framesDrawn, drawn + 2);
    // A warm-up is drawn with the next frame even when nothing changed.
    RenderSystem::WarmUp();
    world.RunFrames(1);
    EXPECT_EQ(render.stats().framesDrawn, drawn + 3);
    EXPECT_GT(render.stats().warmUpDraws, 0);
    // The request was used up by the frame before, so resting frames are skipped again.
    world.RunFrames(2);
    EXPECT_EQ(render.stats().framesDrawn, drawn + 3);
}

TEST(TextureTest, PixelsRoundTripThroughPngBottomRowFirst) {
    Texture2D t(3, 2, Color::Black());
    // Two marked pixels in opposite corners of a picture that is not square show up a flip in
    // either direction as well as swapped sides.
    t.SetPixel(0, 0, Color(1, 0, 0, 1));     // bottom-left
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));  // top-right
    auto png = t.EncodeToPNG();
    auto back = Texture2D::DecodePNG(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->pixels(), t.pixels());
    EXPECT_TRUE(Near(back->GetPixel(0, 0), {1, 0, 0, 1}));
    // The value 0.5 falls between two 8-bit steps, 127/255 = 0.498 and 128/255 = 0.502; the
    // tolerance accepts either.
    EXPECT_NEAR(back->GetPixel(2, 1).a, 0.5f, 0.01f);
    // Four bytes are shorter than the PNG signature itself; such input must give null.
    EXPECT_FALSE(Texture2D::DecodePNG(reinterpret_cast<const uint8_t*>("nope"), 4));
}

TEST(TextureTest, SpriteLoadsByResourcePathWithBorders) {
    RegisterRenderComponents();
    auto dir = engine::testing::MakeTempDir("tc-sprites");
    std::filesystem::create_directories(dir / "Sprites");
    Texture2D t(8, 4, Color(0, 1, 0, 1));
    ASSERT_TRUE(t.SavePNG(dir / "Sprites" / "Panel.png"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the sprite is loaded.
    std::ofstream(dir / "Sprites" / "Panel.png.meta") << R"({"border":[2,1,2,1],"pivot":[0,1]})";
    // The root is shared by the whole process. It is put back before the first assertion that
    // could leave the test early, so a failure here does not send later tests to the temporary
    // directory.
    auto old = Resources::Root();
    Resources::SetRoot(dir);
    auto s = Resources::Load<Sprite>("Sprites/Panel");
    auto missing = Resources::Load<Sprite>("Sprites/Nothing");
    Resources::SetRoot(old);
    ASSERT_TRUE(s);
    EXPECT_FALSE(missing);
    EXPECT_EQ(s->texture()->width(), 8);
    EXPECT_EQ(s->rect(), (Rect{0, 0, 8, 4}));
    EXPECT_EQ(s->border(), Vec4(2, 1, 2, 1));
    EXPECT_EQ(s->pivot(), Vec2(0, 1));

    // Sliced: corners keep their pixel size, so a 100-wide rect has 2-pixel corner columns.
    UIDrawList l;
    // Slicing cuts the sprite into three columns and three rows, hence nine quads of four
    // vertices. Plain stretching would widen the 2-pixel left column of the 8-pixel texture to 25
    // and raise the 1-pixel bottom row from 1 to 12.5.
    l.AddSprite(*s, {0, 0, 100, 50}, Color::White(), true);
    ASSERT_EQ(l.vertices().size(), 9u * 4);
    EXPECT_FLOAT_EQ(l.vertices()[2].position.x, 2.0f);  // first quad's top-right corner
    EXPECT_FLOAT_EQ(l.vertices()[2].position.y, 1.0f);
    EXPECT_EQ(l.batches().size(), 1u);
}

TEST(CameraTest, ScreenWorldConversions) {
    engine::testing::World world;
    // No renderer exists here, so the screen size that the conversions use has to be set by hand.
    Screen::SetSize(720, 1280);
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho ? "Ortho" : "Persp", {1, 5, -8}, {0, 0, 0}, Color::Black());
        cam->SetOrthographic(ortho);
        // The point straight ahead lands on the screen centre at its distance.
        Vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
        Vec3 s = cam->WorldToScreenPoint(ahead);
        EXPECT_NEAR(s.x, 360, 0.01);
        EXPECT_NEAR(s.y, 640, 0.01);
        EXPECT_NEAR(s.z, 7, 1e-4);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 1, 3), Vec3(-3, 0.5f, -1)}) {
            Vec3 sp = cam->WorldToScreenPoint(p);
            // The z that WorldToScreenPoint returned is the distance along the view direction.
            // ScreenToWorldPoint needs it, as x and y alone describe a whole line of points.
            Vec3 back = cam->ScreenToWorldPoint(sp);
            EXPECT_NEAR(glm::distance(back, p), 0, 1e-3) << ortho;
            Ray r = cam->ScreenPointToRay(Vec2(sp));
            // Projects the point onto the ray. This relies on the ray's direction having unit
            // length; otherwise the result would land at the wrong place even for a point on the
            // ray.
            Vec3 closest = r.origin + r.direction * glm::dot(p - r.origin, r.direction);
            EXPECT_NEAR(glm::distance(closest, p), 0, 1e-3) << "the ray passes through the point";
        }
        // x right, y up on screen follow the camera's right and up.
        Vec3 right = cam->WorldToScreenPoint(ahead + cam->transform()->right());
        Vec3 up = cam->WorldToScreenPoint(ahead + cam->transform()->up());
        EXPECT_GT(right.x, 360);
        EXPECT_GT(up.y, 640);
        DestroyImmediate(cam->gameObject());
    }
}

TEST(CameraTest, MainCameraByNameOrFlagLowestDepthFirst) {
    engine::testing::World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera("Side", {0, 0, 0}, {0, 0, 1}, Color::Black());
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* named = MakeCamera("Main Camera", {0, 0, 0}, {0, 0, 1}, Color::Black());
    named->SetDepth(5);
    EXPECT_EQ(Camera::main(), named);
    // Both cameras now qualify, one by its flag and one by its name. The named one was moved to
    // depth 5 so that the choice between them is settled by depth.
    other->SetMainCamera(true);
    EXPECT_EQ(Camera::main(), other) << "lower depth wins";
    // A camera drops out when its object is inactive as well as when only the component is
    // disabled, as the last step shows.
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), named);
    named->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// An orthographic camera looking straight at a face sees it lit in its colour (a shading term
// once went undefined there and drew such faces black).
TEST_F(RenderTest, OrthographicTopDownViewShowsFacesInTheirColour) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // Half the view's height: the frame shows 17.8 units from bottom to top and 10 across, which
    // makes 36 pixels a unit. The floor, 12 by 16, therefore fills the width but leaves a strip of
    // background at the top and bottom.
    cam->SetOrthographicSize(8.889f);
    cam->SetClipPlanes(0.3f, 300);
    cam->SetBackgroundColor(Color::Hex(0x3050a0ff));
    camGo->transform()->SetPosition({0, 100, 0});
    camGo->transform()->SetEulerAngles({90, 0, 0});
    auto* floor = MakeShape("Floor", Mesh::Primitive("Cube"), Color::Hex(0xd9a066ff), {0, -1, 0});
    floor->transform()->SetLocalScale({12, 0.5f, 16});
    MakeShape("Dice", Mesh::Primitive("Cube"), Color::Hex(0xe0e0e0ff), {3, 0, 3});
    auto px = Frame();
    ASSERT_TRUE(px);
    px->SavePNG(kShots / "orthographic-top-down.png");
    // A quarter of the way in from two edges is 2.5 units off centre in x and 4.4 in z, which is
    // on the floor and clear of the dice.
    Color f = px->GetPixel(px->width() / 4, px->height() / 4);
    EXPECT_GT(f.r, f.b + 0.2f) << f.r << " " << f.g << " " << f.b;  // the floor's tan, lit
    // The centre of the dice's top face, half a unit above its middle. The sum must pass 1.8, an
    // average of 0.6 a channel, where the unlit colour itself would give about 2.6.
    Vec3 d = cam->WorldToScreenPoint({3, 0.5f, 3});
    Color dice = px->GetPixel(static_cast<int>(d.x), static_cast<int>(d.y));
    EXPECT_GT(dice.r + dice.g + dice.b, 1.8f) << dice.r << " " << dice.g << " " << dice.b;
}

// The scene camera's picture is kept while nothing it shows changes: an interface change alone
// (a timer's tick) draws the interface over the kept picture; every change that shows in the
// scene draws it anew, exactly as a frame drawn from scratch.
TEST_F(RenderTest, KeptSceneLayerIsRedrawnOnEveryChangeThatShows) {
    struct Scene {
        Camera* cam;
        MeshRenderer* cube;
        std::shared_ptr<Texture2D> texture;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"the cube moves",
         [](Scene& s) {
             s.cube->transform()->SetPosition({0.6f, 0, 0});
         }},
        {"the cube turns",
         [](Scene& s) {
             s.cube->transform()->SetEulerAngles({0, 40, 0});
         }},
        {"its material's colour",
         [](Scene& s) {
             s.cube->material()->color = {0, 1, 0, 1};
         }},
        {"its texture's pixels",
         [](Scene& s) {
             s.texture->SetPixel(0, 0, Color::Black());
             s.texture->SetPixel(1, 1, Color::Black());
             s.texture->Apply();
         }},
        {"its property block",
         [](Scene& s) {
             MaterialPropertyBlock block;
             block.SetFloat("_Emission", 1);
             s.cube->SetPropertyBlock(block);
         }},
        {"its mesh is edited",
         [](Scene& s) {
             // The box is copied before its vertices are halved, so the original keeps its shape.
             // MarkChanged follows the edit because the vertices are written directly.
             auto mesh = std::make_shared<Mesh>(*Mesh::Box());
             for (Vec3& v : mesh->vertices) v *= 0.5f;
             mesh->MarkChanged();
             s.cube->SetSharedMesh(mesh);
         }},
        {"the renderer is disabled", [](Scene& s) { s.cube->SetEnabled(false); }},
        {"its node is deactivated", [](Scene& s) { s.cube->gameObject()->SetActive(false); }},
        {"it moves to a culled layer", [](Scene& s) { s.cube->gameObject()->SetLayer(9); }},
        {"another renderer appears",
         [](Scene&) {
             MakeShape("Other", Mesh::Box(), Color(0, 0, 1, 1), {-0.8f, 0.5f, -1});
         }},
        {"the camera moves",
         [](Scene& s) {
             s.cam->transform()->SetPosition({0.5f, 0.3f, -5});
         }},
        {"the camera zooms", [](Scene& s) { s.cam->SetFieldOfView(35); }},
        {"the background colour", [](Scene& s) { s.cam->SetBackgroundColor(Color::Black()); }},
        {"the camera's viewport",
         [](Scene& s) {
             s.cam->SetRect({0, 0, 0.5f, 1});
         }},
        {"the light",
         [&](Scene&) {
             render->SetLight({0.5f, -0.2f, 1}, Color::White(), {});
         }},
        {"the camera counts coarser pixels for stand-ins",
         [](Scene& s) { s.cam->SetLodPixelScale(2); }},
    };
    // Its parity picks the colour of the corner quad. Each case raises it once, so the interface
    // is sure to change between two frames while the scene stays still.
    int tick = 0;
    int drawer = render->AddUIDrawer([&](UIFrame& f) {
        Color c = tick % 2 ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1);
        f.Overlay().AddRect(nullptr, {0, 0, 40, 40}, {0, 0, 1, 1}, c);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.cam = MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, {0.2f, 0.3f, 0.5f, 1});
        // Layer 9 is left out from the start, so the case that moves the cube there takes it out
        // of the picture.
        s.cam->SetCullingMask(~(1u << 9));
        // Something stays in the scene whatever the case takes away.
        MakeShape("Stand", Mesh::Box({0.5f, 0.5f, 0.5f}), Color(0.3f, 0.8f, 0.3f, 1),
                  {1.5f, -2, 0});
        s.cube = MakeShape("Cube", Mesh::Box(), Color(0.9f, 0.3f, 0.2f, 1), {0, 0, 0});
        s.cube->transform()->SetEulerAngles({20, 30, 0});
        // A smaller stand-in for the cube below 100 pixels a unit (it covers about 134 here).
        s.cube->sharedMesh()->lods = {{100, Mesh::Box({0.6f, 0.6f, 0.6f})}};
        // A texture made for this case alone, so the case that blackens two of its pixels leaves
        // nothing behind for the next.
        s.texture = std::make_shared<Texture2D>(2, 2, Color::White());
        s.cube->material()->mainTexture = s.texture;
        Frame();
        Frame();
        Frame();  // the same three times: kept
        auto before = Frame();
        EXPECT_EQ(render->stats().keptCameras, 1) << "an unchanged scene comes from the layer";
        // No mesh drawn at all: the picture was laid back from the copy, not drawn again with the
        // same result.
        EXPECT_EQ(render->stats().meshes, 0);

        // An interface change alone keeps the scene.
        ++tick;
        auto ticked = Frame();
        EXPECT_EQ(render->stats().keptCameras, 1);
        EXPECT_TRUE(
            Near(ticked->GetPixel(20, 20), tick % 2 ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1)));
        EXPECT_TRUE(Near(ticked->GetPixel(180, 320), before->GetPixel(180, 320), 0.01f));

        c.change(s);
        auto changed = Frame();
        EXPECT_EQ(render->stats().keptCameras, 0);
        // Guards the comparison that follows. If the change did not alter the picture, a stale
        // layer would look just like a fresh one and the equality would prove nothing.
        EXPECT_NE(changed->pixels(), ticked->pixels()) << "the change shows";
        // Called directly instead of through the world, so no time passes and nothing can move
        // between the two pictures being compared.
        ASSERT_TRUE(render->RenderFrame(true));
        EXPECT_EQ(changed->pixels(), render->ReadPixels()->pixels())
            << "the same as a frame drawn from scratch";
        Frame();
        Frame();
        auto keptAgain = Frame();
        EXPECT_EQ(render->stats().keptCameras, 1) << "kept again once it stays the same";
        EXPECT_EQ(keptAgain->pixels(), changed->pixels());

        // The light belongs to the renderer, which lives through all the cases. Destroying the
        // scene's objects would not undo the case that changes it, so it is set back here.
        render->SetLight({-0.45f, -0.8f, 0.55f}, {0.78f, 0.76f, 0.72f, 1},
                         {0.36f, 0.38f, 0.44f, 1});
        DestroyImmediate(s.cam->gameObject());
        DestroyImmediate(s.cube->gameObject());
        // "Other" exists only after the case that adds it, hence the check for null.
        for (const char* name : {"Stand", "Other"})
            if (GameObject* go = GameObject::Find(name))
                DestroyImmediate(go);
    }
    render->RemoveUIDrawer(drawer);
}

// Keeping the scene costs a copy that waits for the frame's drawing: a moving scene that
// repeats for one frame (a display frame between two physics steps) is not copied, a scene
// that rests for three frames is, and is laid back from the next frame on.
TEST_F(RenderTest, SceneIsKeptOnlyOnceItRestsForThreeFrames) {
    MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, Color::Black());
    auto* cube = MakeShape("Cube", Mesh::Box(), Color(0.9f, 0.3f, 0.2f, 1), {0, 0, 0});
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Each step shows its new position for two frames, one fewer than a copy needs, and the
        // next move starts the count again.
        cube->transform()->SetPosition({0.1f * static_cast<float>(step), 0, 0});
        Frame();
        Frame();
        EXPECT_EQ(render->stats().keptSaves, 0);
        EXPECT_EQ(render->stats().keptCameras, 0);
    }
    // The third frame with the cube at its last position. It is still drawn in full, and the copy
    // is taken from it; the frame after it is the first to use that copy.
    auto drawn = Frame();
    EXPECT_EQ(render->stats().keptSaves, 1);
    auto laid = Frame();
    EXPECT_EQ(render->stats().keptCameras, 1);
    EXPECT_EQ(render->stats().keptSaves, 0);
    EXPECT_EQ(laid->pixels(), drawn->pixels());
}

// Whatever changes on its own every frame keeps the scene from being kept: living particles
// and interface lists drawn over the scene camera's picture.
TEST_F(RenderTest, SceneWithParticlesOrListsOverItIsNotKept) {
    Camera* cam = MakeCamera("Main Camera", {0, 0, -6}, {0, 0, 0}, Color::Black());
    MakeShape("Cube", Mesh::Box(), Color(0.9f, 0.3f, 0.2f, 1), {0, 0, 0});
    // Read by the drawer on each frame, so the list over the scene can be dropped without removing
    // the drawer.
    bool overScene = true;
    render->AddUIDrawer([&](UIFrame& f) {
        if (overScene)
            f.ForCamera(cam).AddRect(nullptr, {-2, -2, 0.5f, 0.5f}, {0, 0, 1, 1}, Color::White());
    });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(render->stats().keptCameras, 0) << "a list over the scene";
    overScene = false;
    // Three equal frames are needed before the scene is copied, and the fourth is the first laid
    // back from that copy.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(render->stats().keptCameras, 1);

    GameObject* go = GameObject::Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->m_iBurstCount = 10;
    ps->m_fStartLifetime = 0.5f;
    ps->Play();
    // The scene was being laid back just before this, so the first pass also shows that the copy
    // is given up as soon as particles live. The 0.5 s lifetime has to outlast the three frames.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(render->stats().keptCameras, 0) << "living particles";
    }
}

// Only what the camera can see is drawn; whatever reaches into the view is drawn, however
// little of it shows.
TEST_F(RenderTest, RenderersOutsideTheViewAreNotDrawn) {
    struct Case {
        const char* where;
        Vec3 position;
        bool drawn;
    };
    // A unit cube (bounding radius about 0.87) before a camera at z = -5 looking along +z;
    // at z = 0 the perspective view reaches x = ±1.62 and y = ±2.89 (60° high, 9:16), the
    // orthographic one x = ±2.81 and y = ±5.
    const Case perspective[] = {
        {"in the middle", {0, 0, 0}, true},
        {"half across the left edge", {-2.0f, 0, 0}, true},
        {"beside the left edge", {-3.5f, 0, 0}, false},
        {"beside the right edge", {3.5f, 0, 0}, false},
        {"above the top edge", {0, 5, 0}, false},
        {"below the bottom edge", {0, -5, 0}, false},
        {"behind the camera", {0, 0, -8}, false},
        {"beyond the far plane", {0, 0, 1200}, false},
    };
    // The positions sit close to the limits. At x = 3.2 the cube begins at 2.7 and shows a strip
    // of about 0.11 units; at x = 4.0 even its bounding sphere, which begins at 3.13, misses the
    // edge at 2.81. Distance does not shrink anything here, so the cube at z = 500 stays in view.
    const Case orthographic[] = {
        {"in the middle", {0, 0, 0}, true},
        {"half across the right edge", {3.2f, 0, 0}, true},
        {"beside the right edge", {4.0f, 0, 0}, false},
        {"above the top edge", {0, 6.2f, 0}, false},
        {"far off but in line", {0, 0, 500}, true},
        {"behind the camera", {0, 0, -8}, false},
    };
    Camera* cam = MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, Color::Black());
    auto* cube = MakeShape("Cube", Mesh::Box(), Color(1, 0, 0, 1), {0, 0, 0});
    cube->material()->SetFloat("_Emission", 1);
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        cam->SetOrthographicSize(5);
        // The two tables differ in length and so in type; as spans they can share one loop.
        for (const Case& c :
             ortho ? std::span<const Case>(orthographic) : std::span<const Case>(perspective)) {
            SCOPED_TRACE(std::string(ortho ? "orthographic, " : "perspective, ") + c.where);
            cube->transform()->SetPosition(c.position);
            auto px = Frame();
            EXPECT_EQ(render->stats().meshes, c.drawn ? 1 : 0);
            if (c.drawn && c.position.z < 100) {
                // Some of it shows: red pixels in the frame.
                int red = 0;
                // Looks at every second pixel in both directions, so more than 10 hits stand for
                // roughly 40 red pixels, few enough for a narrow strip at the edge to pass.
                for (int y = 0; y < 640; y += 2)
                    for (int x = 0; x < 360; x += 2)
                        if (px->GetPixel(x, y).r > 0.9f)
                            ++red;
                EXPECT_GT(red, 10);
            }
        }
    }
}

// The warm-up draws with every program before the frame is cleared: the frame shows nothing
// of it, and it runs once.
TEST_F(RenderTest, WarmUpLeavesNoTraceInTheFrame) {
    MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, Color(0.2f, 0.3f, 0.5f, 1));
    MakeShape("Cube", Mesh::Box(), Color(0.9f, 0.3f, 0.2f, 1), {0, 0, 0});
    auto picture = std::make_shared<Texture2D>(4, 4, Color(1, 0, 1, 1));
    render->AddUIDrawer([&](UIFrame& f) {
        f.Overlay().AddRect(picture.get(), {100, 100, 50, 50}, {0, 0, 1, 1}, Color::White());
    });
    // The reference picture, taken with no warm-up requested. Scene and interface then stay the
    // same, so any later difference comes from the warm-up.
    auto before = Frame();
    EXPECT_EQ(render->stats().warmUpDraws, 0);
    // One texture is new to the renderer and the other is already on screen, so the warm-up has to
    // leave a texture in use as it was.
    RenderSystem::WarmUp({std::make_shared<Texture2D>(8, 8, Color::White()), picture});
    auto warmed = Frame();
    EXPECT_GT(render->stats().warmUpDraws, 16) << "every lit variant and the interface states";
    // Compared without tolerance over the whole frame, so a single pixel left by the warm-up fails
    // the test.
    EXPECT_EQ(warmed->pixels(), before->pixels());
    Frame();
    EXPECT_EQ(render->stats().warmUpDraws, 0);
}

// A camera clearing only depth clears it for whatever draws after it, even when it draws
// nothing itself (its clear may wait for the first depth-tested draw).
TEST_F(RenderTest, DepthClearOfACameraThatDrawsNothingStillHoldsForLaterCameras) {
    Camera* first = MakeCamera("Main Camera", {0, 0, -5}, {0, 0, 0}, Color::Black());
    first->SetCullingMask(1u << 8);
    // The front of this cube is 3.5 units from the cameras and that of the green one 6, both
    // across the centre pixel. The depth written here hides the green cube unless something clears
    // it in between.
    auto* nearCube = MakeShape("Near", Mesh::Box(), Color(1, 0, 0, 1), {0, 0, -1});
    nearCube->gameObject()->SetLayer(8);
    nearCube->material()->SetFloat("_Emission", 1);
    Camera* empty = MakeCamera("Empty", {0, 0, -5}, {0, 0, 0}, Color::Black());
    empty->SetDepth(1);
    empty->SetClearFlags(CameraClearFlags::Depth);
    empty->SetCullingMask(1u << 10);  // nothing on that layer
    Camera* last = MakeCamera("Last", {0, 0, -5}, {0, 0, 0}, Color::Black());
    last->SetDepth(2);
    // The last camera clears nothing itself, so the depth it tests against is whatever the cameras
    // before it left.
    last->SetClearFlags(CameraClearFlags::Nothing);
    last->SetCullingMask(1u << 9);
    auto* farCube = MakeShape("Far", Mesh::Box({2, 2, 2}), Color(0, 1, 0, 1), {0, 0, 2});
    farCube->gameObject()->SetLayer(9);
    farCube->material()->SetFloat("_Emission", 1);
    auto px = Frame();
    EXPECT_TRUE(Near(px->GetPixel(180, 320), {0, 1, 0, 1}))
        << "the cleared depth lets the farther cube of the last camera show";
    // The counter-check: with the middle camera's clear switched off and nothing else changed, the
    // red cube has to win. It shows that the clear, not the drawing order, let the green one
    // through.
    empty->SetClearFlags(CameraClearFlags::Nothing);
    px = Frame();
    EXPECT_TRUE(Near(px->GetPixel(180, 320), {1, 0, 0, 1}))
        << "without the clear the nearer cube hides it";
}

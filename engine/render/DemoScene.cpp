/*
 * Builds a small sample scene and a text panel to go over it. BuildDemoScene creates the camera,
 * floor and a row of primitive shapes as game objects, while AddDemoText registers a drawer with
 * the render system that lays out and draws sample lines in several languages. The two do not
 * depend on each other.
 */
#include "engine/render/DemoScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine::demo {

void BuildDemoScene() {
    // The name is what lets Camera::main() find this camera, as its main flag is not set here.
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetBackgroundColor(Color::Hex(0x9fc6e8ff));
    cam->SetFieldOfView(50);
    camGo->transform()->SetPosition({0, 6.5f, -10.5f});
    // Comes after SetPosition because the aim depends on where the camera stands.
    camGo->transform()->LookAt({0, 0.3f, 0.8f});

    GameObject* floor = GameObject::Create("Floor");
    auto* fr = floor->AddComponent<MeshRenderer>();
    fr->SetSharedMesh(Mesh::Box({12, 0.3f, 12}));
    fr->SetColor(Color::Hex(0xc9b79cff));
    floor->transform()->SetPosition({0, -0.15f, 0});

    struct Shape {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        uint32_t color;
        Vec3 pos;
        Vec3 euler;
    };
    // Heights match the sizes so that shapes rest on the floor: the 1.3 tall cylinder sits at
    // 0.65, and the capsule, turned 90 degrees onto its side, at its radius of 0.35.
    const Shape shapes[] = {
        {"Cube", Mesh::Box(), 0xe4574bff, {-2.6f, 0.5f, 1.2f}, {0, 25, 0}},
        {"Sphere", Mesh::Sphere(0.6f), 0x3f88d8ff, {0, 0.6f, 1.8f}, {0, 0, 0}},
        {"Cylinder", Mesh::Cylinder(0.45f, 1.3f), 0x4cb86bff, {2.6f, 0.65f, 1.2f}, {0, 0, 0}},
        {"Cone", Mesh::Cone(0.55f, 1.2f), 0xf2c230ff, {-1.6f, 0.6f, -1.2f}, {0, 0, 0}},
        {"Capsule", Mesh::Capsule(0.35f, 1.4f), 0x9b59c9ff, {1.6f, 0.35f, -1.2f}, {0, 0, 90}},
        {"Torus", Mesh::Torus(0.5f, 0.18f), 0xf08a3cff, {0, 0.5f, -0.2f}, {60, 0, 0}},
    };
    for (const auto& s : shapes) {
        GameObject* go = GameObject::Create(s.name);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMesh(s.mesh);
        r->SetColor(Color::Hex(s.color));
        go->transform()->SetPosition(s.pos);
        go->transform()->SetEulerAngles(s.euler);
    }
}

int AddDemoText(RenderSystem& render) {
    struct Line {
        std::string lang, text;
        float size;
        float laidOutAt = 0;
        TextLayout layout;
        std::shared_ptr<Font> font;
    };
    // Shared ownership keeps the lines alive after this function returns, and lets the drawer
    // update their cached fonts and layouts through its const capture.
    auto lines = std::make_shared<std::vector<Line>>(std::vector<Line>{
        {"EN_US", "TidyCrown", 64, 0, {}, nullptr},
        {"EN_US", "Tidy up: three of a kind clear the heap!", 30, 0, {}, nullptr},
        {"ZH_CN", "简体中文：三个相同的物品即可消除！", 30, 0, {}, nullptr},
        {"ZH_TW", "繁體中文：三個相同的物品即可消除！", 30, 0, {}, nullptr},
        {"JA_JP", "日本語：同じものを三つそろえて片付けよう！", 30, 0, {}, nullptr},
    });
    return render.AddUIDrawer([lines](UIFrame& frame) {
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // Fits a 720 by 1280 design to the screen by the tighter side: 1440 by 1920 gives min(2,
        // 1.5) = 1.5, so the 64 heading is drawn at 96.
        float scale = std::min(w / 720.0f, h / 1280.0f);
        UIDrawList& list = frame.Overlay(0);
        float panelH = 400 * scale;
        Rect panel{24 * scale, h - panelH - 40 * scale, w - 48 * scale, panelH};
        list.AddRect(nullptr, panel, {0, 0, 1, 1}, Color(0.12f, 0.16f, 0.28f, 0.78f));
        float y = panel.yMax() - 24 * scale;
        for (auto& l : *lines) {
            if (!l.font)
                l.font = Font::Default(l.lang);
            // A line without a font is skipped before y moves, so it leaves no gap, and the lookup
            // is tried again next frame.
            if (!l.font)
                continue;
            TextSettings st;
            st.fontSize = l.size * scale;
            st.size = {panel.width - 40 * scale, 0};
            st.alignment = TextAnchor::UpperCenter;
            // Layouts are kept between frames and rebuilt when the scaled size changes or the
            // font's atlas version no longer matches the one in the layout.
            if (l.laidOutAt != st.fontSize || l.layout.atlasVersion != l.font->atlasVersion()) {
                l.layout = l.font->Layout(l.text, st);
                l.laidOutAt = st.fontSize;
            }
            Vec2 sz = l.layout.preferredSize;
            // Screen y grows upwards, so the text height is taken off before drawing and the 18
            // unit gap after it.
            y -= sz.y;
            Color c = &l == &lines->front() ? Color::Hex(0xffd75eff) : Color::White();
            list.AddText(*l.font, l.layout, {panel.x + 20 * scale, y}, c);
            y -= 18 * scale;
        }
    });
}

}  // namespace engine::demo

// Renders a sample page with every control off-screen and saves it for a person to look at.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

#ifndef TC_TEST_SHOTS_DIR
// The fallback is a relative path, so pictures land under the directory the test is started from.
// A build that defines the macro itself chooses another place.
#define TC_TEST_SHOTS_DIR "test-shots"
#endif

using namespace engine;

namespace {

// A white rounded rectangle with a soft edge, 9-sliced so it stretches to any size.
std::shared_ptr<Sprite> RoundedSprite() {
    // Two corners of 24 leave a straight band of 16 pixels in the middle (64 - 48), the part that
    // slicing can stretch.
    const int n = 64, radius = 24;
    auto tex = std::make_shared<Texture2D>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Clamping the pixel centre to 24..40 on both axes gives the nearest point of the
            // inner square, and the distance to it decides the alpha. Corner pixel (0, 0) is
            // hypot(23.5, 23.5), about 33.2, away and comes out clear. Edge pixel (0, 32) is 23.5
            // away and comes out opaque.
            float cx = std::clamp(static_cast<float>(x) + 0.5f, static_cast<float>(radius),
                                  static_cast<float>(n - radius));
            float cy = std::clamp(static_cast<float>(y) + 0.5f, static_cast<float>(radius),
                                  static_cast<float>(n - radius));
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The half pixel centres a ramp one pixel wide on the radius: a distance of 23.5 gives
            // 1, 24 gives 0.5 and 24.5 gives 0.
            float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            tex->SetPixel(x, y, {1, 1, 1, a});
        }
    tex->Apply();
    // The border repeats the radius on all four sides, so the cuts fall where the curves end and
    // the corners are not stretched.
    return Sprite::Create(tex, {0, 0, n, n}, {0.5f, 0.5f}, 100, {radius, radius, radius, radius});
}

// Position comes before size and both are Vec2, so swapping them still compiles. The returned
// object gets its control component from the caller.
GameObject* Box(const char* name, Transform* parent, Vec2 pos, Vec2 size, Color c,
                std::shared_ptr<Sprite> s) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->rectTransform()->SetSizeDelta(size);
    go->rectTransform()->SetAnchoredPosition(pos);
    auto* img = go->AddComponent<Image>();
    img->SetSprite(s);
    img->SetType(Image::Type::Sliced);
    img->SetColor(c);
    return go;
}

// The text fills its parent's rect, so the alignment alone decides where it sits, and the parent
// needs a size of its own.
Text* Label(Transform* parent, const std::string& text, float size, Color c,
            TextAnchor a = TextAnchor::MiddleCenter) {
    GameObject* go = GameObject::CreateUI("Label", parent);
    go->rectTransform()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(a);
    // Labels lie on top of their controls. As raycast targets they would be hit in place of the
    // control's own image.
    t->SetRaycastTarget(false);
    return t;
}

TEST(UIShot, SamplePageWithEveryControl) {
    engine::testing::World world;
    RenderSystem::Options opts;
    opts.mode = RenderSystem::Mode::Offscreen;
    RenderSystem renderer(world.runtime(), opts);
    // Skipping here, before UISystem::Install, leaves no installed system behind on a machine
    // without GL.
    if (!renderer.ok())
        GTEST_SKIP() << "no GL context here";
    Input::Install(world.runtime());
    UISystem::Install(world.runtime());
    // Each box uses this one sprite and differs only in tint, which lets the batcher merge them.
    // The draw call limit at the end depends on that.
    auto round = RoundedSprite();

    GameObject* canvasGo = GameObject::CreateUI("MainCanvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    Transform* root = canvasGo->transform();
    GameObject* bg = GameObject::CreateUI("Background", root);
    bg->rectTransform()->Stretch();
    bg->AddComponent<Image>()->SetColor(Color::Hex(0xFCE9C8FF));

    // One caption mixes Latin, Chinese and Japanese, so the picture shows whether each script gets
    // its glyphs.
    GameObject* top = Box("Top", root, {0, 560}, {680, 110}, Color::Hex(0xF2994AFF), round);
    Label(top->transform(), "Controls / 控件 / 控制項 / コントロール", 34, Color::White());

    GameObject* btn = Box("Play", root, {-170, 380}, {300, 110}, Color::Hex(0x27AE60FF), round);
    btn->AddComponent<Button>();
    btn->AddComponent<Outline>()->SetEffectDistance({2, -2});
    Label(btn->transform(), "Play", 44, Color::White());
    GameObject* btn2 = Box("Disabled", root, {170, 380}, {300, 110}, Color::Hex(0x2F80EDFF), round);
    btn2->AddComponent<Button>()->SetInteractable(false);
    Label(btn2->transform(), "Disabled", 40, Color::White());

    GameObject* tg = Box("Toggle", root, {-250, 230}, {80, 80}, Color::White(), round);
    auto* toggle = tg->AddComponent<Toggle>();
    GameObject* check =
        Box("Check", tg->transform(), {0, 0}, {50, 50}, Color::Hex(0x27AE60FF), round);
    // The tick is the part that follows the toggle's state.
    toggle->SetGraphic(check->GetComponent<Image>());
    toggle->SetIsOn(true);
    GameObject* tl = GameObject::CreateUI("ToggleText", root);
    tl->rectTransform()->SetSizeDelta({400, 80});
    tl->rectTransform()->SetAnchoredPosition({20, 230});
    Label(tl->transform(), "Sound on", 36, Color::Hex(0x5B3A1EFF), TextAnchor::MiddleLeft);

    GameObject* sl = Box("Slider", root, {0, 110}, {560, 36}, Color::Hex(0xE0C9A6FF), round);
    auto* slider = sl->AddComponent<Slider>();
    GameObject* fill = Box("Fill", sl->transform(), {0, 0}, {0, 0}, Color::Hex(0xF2C94CFF), round);
    // The slider sizes its fill by moving the right anchor, so the fill starts stretched over the
    // track. At 0.65 it covers 364 of the 560 units.
    fill->rectTransform()->Stretch();
    slider->SetFillRect(fill->rectTransform());
    slider->SetValue(0.65f);

    GameObject* field = Box("Field", root, {0, -10}, {560, 80}, Color::White(), round);
    auto* input = field->AddComponent<InputField>();
    GameObject* fl = GameObject::CreateUI("Text", field->transform());
    fl->rectTransform()->Stretch();
    // Only the left edge moves in, by 24 units, to keep left-aligned text off the rounded border.
    fl->rectTransform()->SetOffsetMin({24, 0});
    auto* ftext = fl->AddComponent<Text>();
    ftext->SetFontSize(34);
    ftext->SetAlignment(TextAnchor::MiddleLeft);
    ftext->SetColor(Color::Hex(0x333333FF));
    input->SetTextComponent(ftext);
    input->SetText("Nickname: TidyCrown");

    GameObject* dd = Box("Dropdown", root, {0, -120}, {560, 80}, Color::White(), round);
    auto* dropdown = dd->AddComponent<Dropdown>();
    Text* cap = Label(dd->transform(), "", 34, Color::Hex(0x333333FF));
    dropdown->SetCaptionText(cap);
    dropdown->AddOptions({"English", "简体中文", "繁體中文", "日本語"});
    // Values are indexes from zero, so 3 picks the fourth option, and the options have to be added
    // first.
    dropdown->SetValue(3);

    GameObject* list = Box("List", root, {0, -390}, {560, 400}, Color::Hex(0xFFF6E5FF), round);
    list->AddComponent<RectMask2D>();
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = GameObject::CreateUI("Content", list->transform());
    // Anchored to the top edge with the pivot there too, the content grows downwards as rows are
    // added, and a zero size delta keeps it as wide as the list.
    content->rectTransform()->SetAnchors({0, 1}, {1, 1});
    content->rectTransform()->SetPivot({0.5f, 1});
    content->rectTransform()->SetSizeDelta({0, 0});
    auto* vl = content->AddComponent<VerticalLayoutGroup>();
    vl->spacing = 12;
    vl->padding = {16, 16, 16, 16};
    vl->childForceExpandHeight = false;
    auto* fit = content->AddComponent<ContentSizeFitter>();
    // Seven rows of 70, six gaps of 12 and 32 of padding ask for 594 units, more than the list's
    // 400, so the mask has something to clip.
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const char* rows[] = {"Level 1  ★★★", "Level 2  ★★☆", "关卡 3  ★☆☆", "關卡 4",
                          "レベル 5",     "Level 6",      "Level 7"};
    for (const char* r : rows) {
        GameObject* row =
            Box("Row", content->transform(), {0, 0}, {0, 0}, Color::Hex(0xF7D9A8FF), round);
        row->AddComponent<LayoutElement>()->preferredHeight = 70;
        Label(row->transform(), r, 32, Color::Hex(0x5B3A1EFF));
    }
    GameObject* fade = Box("Faded", root, {0, -620}, {560, 60}, Color::Hex(0x9B51E0FF), round);
    // Alpha on the group fades the box and its label together.
    fade->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Label(fade->transform(), "Canvas group at half alpha", 30, Color::White());

    world.RunFrames(3);
    ASSERT_TRUE(renderer.RenderFrame(true));
    std::filesystem::create_directories(TC_TEST_SHOTS_DIR);
    auto file = std::filesystem::path(TC_TEST_SHOTS_DIR) / "ui-sample-page.png";
    ASSERT_TRUE(renderer.SaveScreenshot(file));

    auto pixels = renderer.ReadPixels();
    ASSERT_TRUE(pixels);
    // The play button's green shows at its centre; the title bar's orange at its own.
    auto at = [&](GameObject* go) {
        Vec2 c = UISystem::ScreenCenter(go);
        float sx = static_cast<float>(pixels->width()) / static_cast<float>(Screen::width());
        float sy = static_cast<float>(pixels->height()) / static_cast<float>(Screen::height());
        return pixels->GetPixel(static_cast<int>(c.x * sx), static_cast<int>(c.y * sy) + 30);
    };
    Color green = at(btn);
    // The tint 0x27AE60 has green about 0.53 above red, so a margin of 0.2 leaves room for shading
    // by the button.
    EXPECT_GT(green.g, green.r + 0.2f);
    Color orange = at(top);
    EXPECT_GT(orange.r, orange.b + 0.3f);
    std::cout << "interface draw calls: " << renderer.stats().uiDrawCalls << "\n";
    // The batcher keeps the page to a handful of draw calls.
    EXPECT_LE(renderer.stats().uiDrawCalls, 8);
    UISystem::Uninstall();
}

}  // namespace

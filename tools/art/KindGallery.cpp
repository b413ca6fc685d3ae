/*
 * Lays the object kinds out in a grid, renders them into one image and measures how easily two of
 * them could be mistaken for each other. RegisterTemplateTypes has to run before RenderGallery,
 * which instantiates a template for each name from ModelKinds, poses it for the chosen view and
 * reads the finished frame back. From those pixels it fills one KindLook per kind with mean
 * colour, area and centred mask. MeasureDistinctness then works on these looks alone, without a
 * renderer, and compares their colours through ToLab. Cell positions are computed once in world
 * units and again in pixels, so both have to follow the same grid.
 */
#include "tools/art/KindGallery.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Asset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/touch/TouchComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshBaker.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace art {
using namespace engine;

namespace {

// Lets the object templates load where the game's tap handler is not linked.
class StandInModelItem : public Component {
    TC_COMPONENT(StandInModelItem)
};

constexpr float kCellWorld = 1.8f;  // world units per cell: about 71 px per unit at 128 px
constexpr float kHeapPitch = 65.0f;
constexpr int kLabel = 18;

// Undoes the sRGB transfer curve, since the matrices in ToLab hold only for linear light. A
// display value of 0.5 becomes about 0.214.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

void RegisterTemplateTypes() {
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    touch::RegisterTouchComponents();
    auto& reg = ComponentRegistry::Instance();
    if (!reg.Has("ModelItem"))
        reg.Add("ModelItem", [] { return std::unique_ptr<Component>(new StandInModelItem()); });
}

// A missing file throws here, and a missing "DataArray" or "Name" throws out of at(). The position
// of a name decides its grid cell and the number in its label, so reordering the table moves the
// pictures.
std::vector<std::string> ModelKinds() {
    auto text = Resources::ReadFile(Resources::Root() / "Automatic" / "ModelScriptable.json");
    if (!text)
        throw std::runtime_error("no model table under " + Resources::Root().string());
    std::vector<std::string> names;
    const nlohmann::json table = nlohmann::json::parse(*text);
    for (const auto& row : table.at("DataArray"))
        names.push_back(row.at("Name").get<std::string>());
    return names;
}

std::shared_ptr<Texture2D> RenderGallery(RenderSystem& render, Runtime& runtime, View view,
                                         const GalleryOptions& o, std::vector<KindLook>* looks) {
    const std::vector<std::string> kinds = ModelKinds();
    const int cols = o.columns, rows = (static_cast<int>(kinds.size()) + cols - 1) / cols;
    const int label = o.labels ? kLabel * o.cell / 128 : 0;
    const int rowPx = o.cell + label;
    const float unitsPerPx = kCellWorld / o.cell;
    // The height includes the label strips, which keeps world units and pixels in one fixed ratio.
    // With 3 rows of 146 px and 1.8 / 128 units per pixel it is about 6.16 units.
    const float width = cols * kCellWorld, height = rows * rowPx * unitsPerPx;
    const Color bg = view == View::Tray ? Color::Hex(0xf3ecffff) : Color::Hex(0xe9dcc4ff);

    runtime.LoadScene("Gallery");
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // The orthographic size is half the visible height. The width fits only if the render target
    // has the proportions of cols * cell to rows * rowPx.
    cam->SetOrthographicSize(height / 2);
    cam->SetBackgroundColor(bg);
    cam->SetClipPlanes(0.1f, 100);

    // Cell (c, r) has its centre at screen pixel ((c + 0.5) * cell, r * rowPx + cell / 2) from the
    // top left.
    auto screenOffset = [&](int c, int r) {
        // With 10 columns the sheet is 18 units wide, so the centre of column 0 lies at -9 + 0.9 =
        // -8.1.
        float x = -width / 2 + (c + 0.5f) * kCellWorld;
        float y = height / 2 - (r * rowPx + o.cell * 0.5f) * unitsPerPx;
        return Vec2(x, y);
    };
    const float pitch = glm::radians(kHeapPitch);
    if (view == View::Tray) {
        camGo->transform()->SetPosition({0, 0, -20});
    } else {
        // Looking down at the floor: a floor point (x, 0, z) shows at screen y = z * sin(pitch).
        camGo->transform()->SetEulerAngles({kHeapPitch, 0, 0});
        // Backing away along the view direction keeps the world origin in the middle of the
        // picture, which screenOffset takes as its zero point.
        camGo->transform()->SetPosition(Vec3(0, 0, 0) - camGo->transform()->forward() * 30.0f);
        GameObject* floor = GameObject::Create("Floor");
        floor->AddComponent<BoxCollider>()->SetSize({width + 20, 1, height * 3 + 20});
        // The box is 1 unit thick, so a centre at -0.5 puts its upper face at y = 0.
        floor->transform()->SetPosition({0, -0.5f, 0});
    }

    std::vector<GameObject*> objects;
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto prefab = Resources::Load<Prefab>("Prefabs/Props/" + kinds[i]);
        if (!prefab)
            throw std::runtime_error("no template for " + kinds[i]);
        // Baking changes the template's own hierarchy, so it has to come before Instantiate for
        // the copy to be made from the baked form.
        if (o.bake)
            BakeRenderers(prefab->Root());
        GameObject* go = Instantiate(prefab->Root());
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        Vec2 at = screenOffset(c, r);
        // A template without a Model/Symbol child is left as it is.
        if (Transform* sym = go->transform()->Find("Model/Symbol"))
            sym->gameObject()->SetActive(o.symbols);
        if (view == View::Tray) {
            if (auto* rb = go->GetComponent<Rigidbody>())
                DestroyImmediate(rb);
            go->transform()->SetRotation(math::Euler(90, 0, 0));
            go->transform()->SetLocalScale({1.4f, 1.4f, 1.4f});
            go->transform()->SetPosition({at.x, at.y, 0});
        } else {
            // Dividing by the sine cancels the foreshortening of the tilted view: a wanted screen
            // offset of 2 needs z = 2 / 0.906, about 2.21. The object starts 0.9 above the floor
            // and drops during the simulation below.
            go->transform()->SetPosition({at.x, 0.9f, at.y / std::sin(pitch)});
        }
        objects.push_back(go);
    }
    if (view == View::Heap) {
        // Passes the positions set above to the physics world before the first step. The 150 steps
        // cover 2.5 simulated seconds, after which the poses are taken as they are, whether or not
        // a body still moves.
        Physics::SyncTransforms();
        for (int k = 0; k < 150; ++k) Physics::Simulate(1.0f / 60);
    }

    int drawer = -1;
    if (o.labels) {
        auto font = Font::Default("EN_US");
        // The callback holds kinds, label, cols and rowPx by reference. It therefore must not
        // outlive this call and is removed as soon as the frame has been read.
        drawer = render.AddUIDrawer([&, font](UIFrame& frame) {
            if (!font)
                return;
            UIDrawList& list = frame.Overlay(0);
            const float h = static_cast<float>(render.pixelHeight());
            for (size_t i = 0; i < kinds.size(); ++i) {
                int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
                TextSettings st;
                st.fontSize = label * 0.8f;
                st.size = {static_cast<float>(o.cell), static_cast<float>(label)};
                st.alignment = TextAnchor::UpperCenter;
                st.horizontalOverflow = HorizontalWrapMode::Overflow;
                TextLayout lay = font->Layout(std::to_string(i) + " " + kinds[i], st);
                // The vertical position counts from the bottom edge. In a sheet 438 px high with
                // rows of 146 px, row 0 gets 438 - 146 = 292, which is the lower edge of its label
                // strip, just under the cell.
                list.AddText(
                    *font, lay,
                    {static_cast<float>(c * o.cell), h - static_cast<float>((r + 1) * rowPx)},
                    Color::Hex(0x3a2a5aff));
            }
        });
    }
    runtime.Frame(1.0 / 60);
    render.RenderFrame(true);
    auto frame = render.ReadPixels();
    if (drawer >= 0)
        render.RemoveUIDrawer(drawer);

    if (looks && frame) {
        looks->clear();
        const int H = frame->height();
        for (size_t i = 0; i < kinds.size(); ++i) {
            int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
            int x0 = c * o.cell, yTop = r * rowPx;
            // Takes coordinates from the cell's top left and flips them, because the image rows
            // count from the bottom: y = 0 in row 0 reads image row H - 1.
            auto px = [&](int x, int y) { return frame->GetPixel(x0 + x, H - 1 - (yTop + y)); };
            // The backdrop is sampled from the rendered cell and not taken from bg, so it matches
            // what was really drawn. This relies on the object leaving that corner free.
            Color back = px(1, 1);
            KindLook look;
            look.name = kinds[i];
            look.cell = o.cell;
            std::vector<uint8_t> raw(static_cast<size_t>(o.cell * o.cell), 0);
            double sr = 0, sg = 0, sb = 0, sx = 0, sy = 0;
            int n = 0;
            for (int y = 0; y < o.cell; ++y)
                for (int x = 0; x < o.cell; ++x) {
                    Color p = px(x, y);
                    float d =
                        std::abs(p.r - back.r) + std::abs(p.g - back.g) + std::abs(p.b - back.b);
                    // The three channel differences are added up, so 0.06 is about 15 of 255 steps
                    // in one channel or 5 in each. Smaller deviations count as backdrop.
                    if (d < 0.06f)
                        continue;
                    raw[static_cast<size_t>(y * o.cell + x)] = 1;
                    sr += p.r, sg += p.g, sb += p.b, sx += x, sy += y;
                    ++n;
                }
            look.area = static_cast<float>(n) / static_cast<float>(o.cell * o.cell);
            // An empty silhouette would divide by zero, so it gets the backdrop colour, together
            // with an area of 0.
            look.mean = n ? Color(static_cast<float>(sr / n), static_cast<float>(sg / n),
                                  static_cast<float>(sb / n), 1)
                          : back;
            // Centre the mask on the silhouette's centroid so overlaps compare shapes, not places.
            look.mask.assign(raw.size(), 0);
            int cx = n ? static_cast<int>(sx / n) : o.cell / 2,
                cy = n ? static_cast<int>(sy / n) : o.cell / 2;
            for (int y = 0; y < o.cell; ++y)
                for (int x = 0; x < o.cell; ++x) {
                    // Looks up the source pixel for each target pixel. In a 128 px cell with its
                    // centroid at x = 70, target 64 reads source 70, which moves the shape 6 px to
                    // the left. Parts pushed over the edge are lost from the mask but still count
                    // in area, which was taken before.
                    int ux = x + cx - o.cell / 2, uy = y + cy - o.cell / 2;
                    if (ux >= 0 && uy >= 0 && ux < o.cell && uy < o.cell)
                        look.mask[static_cast<size_t>(y * o.cell + x)] =
                            raw[static_cast<size_t>(uy * o.cell + ux)];
                }
            looks->push_back(std::move(look));
        }
    }
    for (GameObject* go : objects) DestroyImmediate(go);
    return frame;
}

// Goes from sRGB to linear light, then to XYZ scaled by the D65 white point, then to Lab. White
// comes out at L = 100 with a and b close to 0.
Vec3 ToLab(Color s, bool colourBlind) {
    float r = ToLinear(s.r), g = ToLinear(s.g), b = ToLinear(s.b);
    if (colourBlind) {
        // Deuteranopia (full severity), after Machado, Oliveira and Fernandes 2009.
        float r2 = 0.367322f * r + 0.860646f * g - 0.227968f * b;
        float g2 = 0.280085f * r + 0.672501f * g + 0.047413f * b;
        float b2 = -0.011820f * r + 0.042940f * g + 0.968881f * b;
        // The matrix can leave the displayable range: pure blue gives a red of -0.228 and full
        // yellow one of about 1.228. Each matrix row sums to 1, so greys pass through practically
        // unchanged.
        r = std::clamp(r2, 0.0f, 1.0f), g = std::clamp(g2, 0.0f, 1.0f),
        b = std::clamp(b2, 0.0f, 1.0f);
    }
    float X = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    float Y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    float Z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    // The straight segment replaces the cube root near black, where its slope would grow without
    // bound. Both branches give about 0.207 at the threshold.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

DistinctnessReport MeasureDistinctness(const std::vector<KindLook>& looks, float maxDeltaE,
                                       float maxAreaRatio, float minIoU, bool colourBlind) {
    DistinctnessReport rep;
    // Larger than any real colour difference, so the first pair always becomes closestColour,
    // while closestOverall keeps the value if no pair qualifies.
    rep.closestColour.deltaE = rep.closestOverall.deltaE = 1e9f;
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const KindLook &a = looks[i], &b = looks[j];
            ++rep.pairs;
            float dE = glm::length(ToLab(a.mean, colourBlind) - ToLab(b.mean, colourBlind));
            // The floor on the smaller area avoids a division by zero. One empty silhouette gives
            // a huge ratio and fails the limit, while two empty ones give 0 and pass it.
            float ratio = std::max(a.area, b.area) / std::max(1e-6f, std::min(a.area, b.area));
            size_t inter = 0, uni = 0;
            // Masks are compared index by index, which lines up the same pixels only when both
            // looks were rendered with the same cell size.
            for (size_t k = 0; k < a.mask.size() && k < b.mask.size(); ++k) {
                inter += a.mask[k] & b.mask[k];
                uni += a.mask[k] | b.mask[k];
            }
            // Two empty masks count as identical shapes.
            float iou = uni ? static_cast<float>(inter) / static_cast<float>(uni) : 1.0f;
            Confusion c{a.name, b.name, dE, ratio, iou};
            if (dE < rep.closestColour.deltaE)
                rep.closestColour = c;
            if (ratio <= maxAreaRatio && iou >= minIoU && dE < rep.closestOverall.deltaE)
                rep.closestOverall = c;
            // The colour limit is exclusive and the other two are inclusive. Areas of 0.23 and
            // 0.20 have a ratio of about 1.15, whereas 0.25 and 0.20 give 1.25 and are never
            // confusable.
            if (dE < maxDeltaE && ratio <= maxAreaRatio && iou >= minIoU)
                rep.confusable.push_back(c);
        }
    return rep;
}

}  // namespace art

/*
 * Ties the interface to the frame loop and turns canvases into quads. Layout and pointer events
 * run in the Input phase; the Render phase only keeps a draw callback registered with the current
 * renderer, and that callback does the drawing. Each canvas is walked parent first, with clip
 * rectangles narrowing on the way down, while an emitter groups quads by texture and flushes them
 * wherever a mask or another camera's list begins. One global state records what was registered,
 * so there is a single installation at a time.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShotScript.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// What Install and the render hook have registered, kept so that it can be taken back. The drawer
// id belongs to the stored renderer, and 0 means none is registered.
struct State {
    Runtime* runtime = nullptr;
    std::vector<Runtime::HookId> hooks;
    RenderSystem* renderer = nullptr;
    int drawer = 0;
};
State g_state;

// Interface trees end where a node has no rectangle (3D content parented under a canvas).
void Collect(GameObject* go, std::vector<Graphic*>& out) {
    // The stopping test and the parent-before-children order match DrawNode, so the list agrees
    // with what is painted.
    if (!go->activeInHierarchy() || !go->rectTransform())
        return;
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
            out.push_back(g);
    for (size_t i = 0; i < go->children().size(); ++i) Collect(go->children()[i].get(), out);
}

// Rectangles that do not meet give a zero size, never a negative one: spans 0 to 10 and 15 to 20
// give x0 = 15, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Quads of one graphic, waiting to be handed to the draw list.
struct Item {
    Texture2D* texture;
    Rect bounds;
    Rect clip;
    // A range in the emitter's quad array, held as indices because that array may reallocate as it
    // grows.
    size_t first, count;
    int depth = 0;
    size_t order = 0;
};

// Ready to draw: corners are already in world space and the colour already includes tint and group
// alpha.
struct Quad {
    Vec3 corners[4];
    Vec2 uvs[4];
    Color color;
};

// Collects a canvas's quads and hands them over in as few texture runs as the picture allows:
// a graphic may move before earlier ones it does not overlap, never before one it covers.
class Emitter {
public:
    explicit Emitter(UIDrawList& list) : m_pList(&list) {}

    void Add(Graphic* g, const Rect& clip) {
        const UIMesh& mesh = g->GetMesh();
        if (mesh.empty())
            return;
        Color mul = g->tint();
        mul.a *= g->alphaMultiplier() * CanvasGroup::EffectiveAlpha(g->gameObject());
        if (mul.a <= 0.001f)
            return;
        const Mat4& m = g->rectTransform()->localToWorldMatrix();
        // The current array size marks where this graphic's quads begin; the count is filled in
        // after the loop, since transparent quads are left out.
        Item item{g->mainTexture(), {}, clip, m_lQuads.size(), 0};
        // Starting from inverted extremes lets the first corner set both limits.
        Vec2 mn(1e30f), mx(-1e30f);
        // Each four vertices form a quad and an incomplete tail is ignored, so 10 vertices give
        // two quads.
        for (size_t i = 0; i + 3 < mesh.size(); i += 4) {
            Quad q;
            for (size_t k = 0; k < 4; ++k) {
                q.corners[k] = Vec3(m * Vec4(mesh[i + k].position, 1));
                q.uvs[k] = mesh[i + k].uv;
                mn = glm::min(mn, Vec2(q.corners[k]));
                mx = glm::max(mx, Vec2(q.corners[k]));
            }
            q.color = GetVertexColor(mesh[i]) * mul;
            if (q.color.a <= 0.001f)
                continue;
            m_lQuads.push_back(q);
        }
        item.count = m_lQuads.size() - item.first;
        if (item.count == 0)
            return;
        item.bounds = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
        item.order = m_lItems.size();
        // Finds the lowest layer that keeps the picture right: the same layer as an overlapped
        // item with the same texture, one higher if the texture differs. With A at 0, a B over it
        // gets 1 and another A over that B gets 2, while an A touching neither stays at 0 and can
        // join the first. Every new item is compared with all waiting ones, so the cost grows with
        // the square of their number.
        for (const Item& prev : m_lItems)
            if (prev.bounds.Overlaps(item.bounds) || prev.bounds == item.bounds)
                item.depth =
                    std::max(item.depth, prev.depth + (prev.texture == item.texture ? 0 : 1));
        m_lItems.push_back(item);
    }

    // Everything collected so far goes to the list (masks flush before they start and end).
    void Flush() {
        // Depth protects overlaps, texture forms the runs, and order keeps later graphics on top
        // where overlapping items share both. std::less is used because it gives unrelated
        // pointers a consistent order, which plain < does not promise.
        std::stable_sort(m_lItems.begin(), m_lItems.end(), [](const Item& a, const Item& b) {
            if (a.depth != b.depth)
                return a.depth < b.depth;
            if (a.texture != b.texture)
                return std::less<Texture2D*>()(a.texture, b.texture);
            return a.order < b.order;
        });
        for (const Item& it : m_lItems)
            for (size_t i = it.first; i < it.first + it.count; ++i)
                m_pList->AddQuad(it.texture, m_lQuads[i].corners, m_lQuads[i].uvs,
                                 m_lQuads[i].color, it.clip);
        // Both arrays go together, since items point into the quads by index.
        m_lItems.clear();
        m_lQuads.clear();
    }

    UIDrawList& list() { return *m_pList; }
    // Later graphics go to `list` (what was collected goes to the old one first).
    void SwitchTo(UIDrawList& list) {
        // Must run before the pointer changes, or the waiting quads would land in the new list.
        Flush();
        m_pList = &list;
    }

private:
    UIDrawList* m_pList;
    std::vector<Item> m_lItems;
    std::vector<Quad> m_lQuads;
};

// Hands out the draw lists of one canvas: a scene camera slot moves the rest of the canvas
// after that camera's picture.
struct CanvasLists {
    // A reference to the frame being drawn, so this struct must not outlive the Draw call that
    // made it.
    UIFrame& frame;
    const Camera* camera;
    int sortingOrder;
};

// Paints a node and then its children. The clip is passed by value, so narrowing it affects this
// node and its descendants but not its siblings.
void DrawNode(GameObject* go, Emitter& out, Rect clip, CanvasLists& lists) {
    if (!go->activeInHierarchy() || !go->rectTransform())
        return;
    if (auto* rm = go->GetComponent<RectMask2D>(); rm && rm->enabled())
        clip = Intersect(clip, rm->ScreenRect());
    auto* mask = go->GetComponent<Mask>();
    // A mask takes its shape from the graphics on its own node, so without one the node is drawn
    // as an ordinary one.
    bool masking = mask && mask->enabled() && go->GetComponent<Graphic>();
    if (masking) {
        // Earlier quads must leave before the mask starts, and the shape's quads must leave before
        // EndMask; otherwise the emitter would hand them over on the wrong side of the call.
        out.Flush();
        out.list().BeginMask();
        for (auto* g : go->GetComponents<Graphic>())
            if (g->enabled())
                out.Add(g, clip);
        out.Flush();
        out.list().EndMask();
        // The first pass only supplied the shape, so a visible mask graphic is added again, ahead
        // of the children and therefore beneath them.
        if (mask->showMaskGraphic)
            for (auto* g : go->GetComponents<Graphic>())
                if (g->enabled())
                    out.Add(g, clip);
    } else {
        for (auto& c : go->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
                out.Add(g, clip);
    }
    for (size_t i = 0; i < go->children().size(); ++i)
        DrawNode(go->children()[i].get(), out, clip, lists);
    if (masking) {
        // The children's quads have to reach the list while the mask still applies. This PopMask
        // balances the BeginMask above.
        out.Flush();
        out.list().PopMask();
    }
    // Checked after the node's own subtree, so only what follows in the canvas moves to the later
    // list. Canvases without a camera skip this.
    if (lists.camera)
        if (auto* slot = go->GetComponent<SceneCameraSlot>(); slot && slot->enabled())
            if (const Camera* after = slot->activeCamera())
                out.SwitchTo(lists.frame.ForCamera(lists.camera, lists.sortingOrder, after));
}

// `path`'s first name is a shown node anywhere in the loaded scenes, the rest a path below it.
GameObject* FindBelowShownNode(std::string_view path) {
    // "StorePage/Panel/Buy" splits into the head "StorePage" and the rest "Panel/Buy". A name
    // without a slash has no path below it and finds nothing.
    size_t slash = path.find('/');
    Runtime* rt = Runtime::Current();
    if (slash == std::string_view::npos || !rt)
        return nullptr;
    std::string_view head = path.substr(0, slash), rest = path.substr(slash + 1);
    GameObject* found = nullptr;
    for (Scene* scene : rt->LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (root->hidden())
                continue;
            root->Walk([&](const GameObject* go) {
                // Both the head and the node at the end of the path must be active. A head whose
                // path leads nowhere does not settle the search, so another node of the same name
                // can still match.
                if (go->GetName() != head || !go->activeInHierarchy())
                    return false;
                Transform* t = go->transform()->Find(rest);
                if (t && t->gameObject()->activeInHierarchy())
                    found = t->gameObject();
                return found != nullptr;
            });
            if (found)
                return found;
        }
    return nullptr;
}

}  // namespace

void UISystem::Install(Runtime& runtime) {
    // Takes back any earlier installation first, so calling Install twice does not leave two sets
    // of hooks.
    Uninstall();
    g_state.runtime = &runtime;
    EventSystem::Reset();
    // Shot scripts tap buttons by node name ("Play"), by a path from a scene root, or by a path
    // below any shown node ("StorePage/Panel/m_oBuyButton", a page under the canvas).
    ShotScript::SetButtonResolver([](const std::string& name) -> std::optional<Vec2> {
        // Brings rectangles up to date first, since the returned point is computed from them.
        UpdateLayout();
        GameObject* go = GameObject::Find(name);
        if (!go)
            go = FindBelowShownNode(name);
        if (!go || !go->rectTransform())
            return std::nullopt;
        return ScreenCenter(go);
    });
    g_state.hooks.push_back(runtime.AddHook(FramePhase::Input, [] {
        // Layout comes before the events so that pointers are tested against this frame's
        // rectangles.
        UpdateLayout();
        EventSystem::Process();
    }));
    g_state.hooks.push_back(runtime.AddHook(FramePhase::Render, [] {
        // The renderer may come and go (tests make their own); attach to the current one.
        RenderSystem* r = RenderSystem::Current();
        // Registers only when the renderer has changed, so the callback is not added again each
        // frame. With no current renderer the drawer id returns to 0.
        if (r != g_state.renderer) {
            if (g_state.renderer && g_state.drawer)
                g_state.renderer->RemoveUIDrawer(g_state.drawer);
            g_state.renderer = r;
            g_state.drawer = r ? r->AddUIDrawer([](UIFrame& f) { UISystem::Draw(f); }) : 0;
        }
    }));
}

void UISystem::Uninstall() {
    // The stored runtime and renderer are touched only while they are still the current ones,
    // because a pointer to a replaced one may no longer be valid.
    if (g_state.runtime && Runtime::Current() == g_state.runtime)
        for (auto id : g_state.hooks) g_state.runtime->RemoveHook(id);
    if (g_state.renderer && RenderSystem::Current() == g_state.renderer && g_state.drawer)
        g_state.renderer->RemoveUIDrawer(g_state.drawer);
    // With the state emptied, a second call finds nothing to remove.
    g_state = State{};
}

void UISystem::UpdateLayout() {
    for (Canvas* c : Canvas::AllInDrawOrder()) {
        // The root gets its size first because the layout below is worked out inside it.
        c->UpdateRoot();
        LayoutRebuilder::ForceRebuildLayoutImmediate(c->gameObject()->rectTransform());
    }
}

std::vector<Graphic*> UISystem::GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : Canvas::AllInDrawOrder()) Collect(c->gameObject(), out);
    return out;
}

void UISystem::Draw(UIFrame& frame) {
    // Repeated here because code running between the Input phase and drawing may have moved or
    // resized things.
    UpdateLayout();
    for (Canvas* c : Canvas::AllInDrawOrder()) {
        const Camera* cam = c->eventCamera();
        UIDrawList& list =
            cam ? frame.ForCamera(cam, c->sortingOrder()) : frame.Overlay(c->sortingOrder());
        Emitter out(list);
        CanvasLists lists{frame, cam, c->sortingOrder()};
        DrawNode(c->gameObject(), out, UIDrawList::kNoClip, lists);
        // The emitter does not flush on destruction, so without this the quads still waiting would
        // be lost.
        out.Flush();
    }
}

Rect UISystem::ScreenRect(const RectTransform* rt) {
    Canvas* cv = nullptr;
    // Stops at the nearest enabled canvas, starting with the node itself. Without one, the world
    // coordinates are used as they are.
    for (GameObject* n = rt->gameObject(); n && !cv; n = n->parentObject())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled())
            cv = c;
    auto corners = rt->GetWorldCorners();
    // The result is the upright box around the four corners, so a square of side 100 turned by 45
    // degrees reports about 141 by 141.
    Vec2 mn(1e9f), mx(-1e9f);
    for (auto& w : corners) {
        Vec2 s = cv ? cv->rootCanvas()->WorldToScreen(w) : Vec2(w);
        mn = glm::min(mn, s);
        mx = glm::max(mx, s);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 UISystem::ScreenCenter(const GameObject* go) {
    // The origin stands for "no rectangle" and looks like a real point, so callers that care must
    // check first, as the button resolver does.
    if (!go || !go->rectTransform())
        return {0, 0};
    return ScreenRect(go->rectTransform()).center();
}

// A new concrete interface component has to be added here to be in the registry. The abstract
// Selectable base is left out; its derived controls are listed instead.
void RegisterUIComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Add<Canvas>();
    r.Add<CanvasScaler>();
    r.Add<CanvasGroup>();
    r.Add<SceneCameraSlot>();
    r.Add<Image>();
    r.Add<RawImage>();
    r.Add<Text>();
    r.Add<Shadow>();
    r.Add<Outline>();
    r.Add<Mask>();
    r.Add<RectMask2D>();
    r.Add<Button>();
    r.Add<Toggle>();
    r.Add<Slider>();
    r.Add<InputField>();
    r.Add<Dropdown>();
    r.Add<LayoutElement>();
    r.Add<HorizontalLayoutGroup>();
    r.Add<VerticalLayoutGroup>();
    r.Add<GridLayoutGroup>();
    r.Add<ContentSizeFitter>();
    r.Add<ScrollRect>();
}

}  // namespace engine

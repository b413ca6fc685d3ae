/*
 * Turns the frame's fingers and mouse scroll into handler calls on interface nodes. Process keeps
 * one PointerEventData per finger between passes, so a press can record which nodes will later
 * receive the release, click and drag. Hits come from RaycastAll, which filters the drawn graphics
 * by raycast flags, canvas groups and masks. For each finger the press is handled first, then the
 * drag, then the release. Since handlers may destroy nodes, targets are held as Ref handles and
 * fetched again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <map>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Keyed by finger id. Adding an entry to a std::map leaves references to the others valid, and
// Process holds one across handler calls.
std::map<int, PointerEventData> g_pointers;
Ref<GameObject> g_selected;

// The walk starts at the parent, so a mask on the graphic's own node does not clip it. The point
// must lie inside every enabled mask above. A Mask takes its shape from the Graphic on its node
// and clips no hits without one.
bool InsideClips(const Graphic* g, Vec2 p) {
    for (GameObject* n = g->gameObject()->parentObject(); n; n = n->parentObject()) {
        auto* m = n->GetComponent<RectMask2D>();
        if (m && m->enabled() && !m->ScreenRect().Contains(p))
            return false;
        auto* mask = n->GetComponent<Mask>();
        if (mask && mask->enabled()) {
            auto* mg = n->GetComponent<Graphic>();
            if (mg && !mg->Raycast(p))
                return false;
        }
    }
    return true;
}

}  // namespace

// Read on each frame a finger is held, so a change also affects presses that have not yet become
// drags.
float EventSystem::dragThreshold = 10.0f;

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) {
    std::vector<Graphic*> hits;
    for (Graphic* g : UISystem::GraphicsInDrawOrder()) {
        if (!g->raycastTarget() || !g->isActiveAndEnabled())
            continue;
        if (!CanvasGroup::BlocksRaycasts(g->gameObject()))
            continue;
        if (!g->Raycast(p) || !InsideClips(g, p))
            continue;
        hits.push_back(g);
    }
    // Graphics are collected in draw order, where the last one drawn lies on top; reversing puts
    // that one first for RaycastTop.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vec2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

bool EventSystem::IsScreenPointOverInterface(Vec2 p) {
    return RaycastTop(p) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId >= 0) {
        auto it = g_pointers.find(pointerId);
        // For a tracked finger this is the hit stored at its last press or release, so no new
        // raycast is made.
        if (it != g_pointers.end())
            return it->second.pointerEnter.Get() != nullptr;
        if (const Finger* f = Input::GetFinger(pointerId))
            return IsScreenPointOverInterface(f->screenPosition);
        return false;
    }
    for (const Finger& f : Input::fingers())
        if (IsScreenPointOverInterface(f.screenPosition))
            return true;
    return IsScreenPointOverInterface(Input::mousePosition());
}

GameObject* EventSystem::currentSelected() {
    return g_selected.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = g_selected.Get();
    if (old == go)
        return;
    // Stored before the old object is told, so its OnDeselect already sees the new selection, and
    // selecting the same object again from there returns early.
    g_selected = Ref<GameObject>(go);
    if (old)
        Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
}

// Drops all pointer and selection state without sending release, end-drag or deselect events.
void EventSystem::Reset() {
    g_pointers.clear();
    g_selected.Reset();
}

void EventSystem::Process() {
    for (const Finger& f : Input::fingers()) {
        PointerEventData& e = g_pointers[f.id];
        e.pointerId = f.id;
        e.delta = f.screenPosition - e.position;
        // A new entry starts at position (0, 0) and a reused one holds an old position, so without
        // this a press would report a false jump.
        if (f.wentDown)
            e.delta = {0, 0};
        e.position = f.screenPosition;
        e.used = false;

        // Handlers may destroy what was hit: hold on to it by handle only.
        if (f.wentDown) {
            e.pressPosition = f.screenPosition;
            e.dragging = false;
            Ref<GameObject> hit(RaycastTop(f.screenPosition));
            if (hit.Get())
                Input::MarkStartedOverInterface(f.id);
            e.pointerEnter = hit;
            GameObject* selected = currentSelected();
            // A press on empty space or outside the selected object's subtree clears the
            // selection.
            if (selected && (!hit.Get() || !hit->transform()->IsChildOf(selected->transform())))
                SetSelectedGameObject(nullptr);
            // Checked again because the deselect handler may have destroyed the hit; the next
            // check does the same after the drag-preparation handlers.
            if (hit.Get()) {
                Execute<IInitializePotentialDragHandler>(
                    hit.Get(), [&](auto& h) { h.OnInitializePotentialDrag(e); });
            }
            if (hit.Get()) {
                Ref<GameObject> press(
                    Execute<IPointerDownHandler>(hit.Get(), [&](auto& h) { h.OnPointerDown(e); }));
                GameObject* now = hit.Get();
                GameObject* click = now ? FindHandler<IPointerClickHandler>(now) : nullptr;
                // With no press handler at or above the hit, the click handler's node takes the
                // press and so receives the release too.
                e.pointerPress = press.Get() ? press : Ref<GameObject>(click);
                e.pointerClick = Ref<GameObject>(click);
                e.pointerDrag = Ref<GameObject>(now ? FindHandler<IDragHandler>(now) : nullptr);
                e.eligibleForClick = now != nullptr;
            } else {
                e.pointerPress.Reset();
                e.pointerClick.Reset();
                e.pointerDrag.Reset();
                e.eligibleForClick = false;
            }
        }

        // Drag: past the threshold the drag handler takes over and the click is off.
        if (f.down && !f.wentDown && e.pointerDrag.Get()) {
            // The distance is measured from the press point, not the last frame: from (100, 100)
            // to (106, 108) is exactly 10 and starts a drag at the default threshold. Once
            // started, the drag goes on even if the finger returns.
            if (!e.dragging && glm::length(f.screenPosition - e.pressPosition) >= dragThreshold) {
                e.dragging = true;
                e.eligibleForClick = false;
                Execute<IBeginDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnBeginDrag(e); });
            }
            // The first OnDrag can follow OnBeginDrag in the same pass. The target is fetched
            // again because the begin handler may have destroyed it.
            if (e.dragging && e.delta != Vec2(0, 0))
                if (GameObject* d = e.pointerDrag.Get())
                    Execute<IDragHandler>(d, [&](auto& h) { h.OnDrag(e); });
        }

        if (f.wentUp) {
            Ref<GameObject> hit(RaycastTop(f.screenPosition));
            if (GameObject* press = e.pointerPress.Get())
                Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
            GameObject* click = e.pointerClick.Get();
            GameObject* now = hit.Get();
            // Handlers are compared rather than hit graphics, so pressing a button's label and
            // releasing on its background still clicks. The order is release, click, end of drag.
            if (click && e.eligibleForClick && now &&
                FindHandler<IPointerClickHandler>(now) == click)
                Execute<IPointerClickHandler>(click, [&](auto& h) { h.OnPointerClick(e); });
            if (e.dragging)
                if (GameObject* d = e.pointerDrag.Get())
                    Execute<IEndDragHandler>(d, [&](auto& h) { h.OnEndDrag(e); });
            e.dragging = false;
            e.eligibleForClick = false;
            e.pointerPress.Reset();
            e.pointerClick.Reset();
            e.pointerDrag.Reset();
            e.pointerEnter = hit;
        }
    }
    // Lifted fingers that the device no longer lists are forgotten.
    for (auto it = g_pointers.begin(); it != g_pointers.end();) {
        // An entry still marked as dragging is kept even when its finger is no longer listed.
        // erase returns the next iterator, so the loop advances by itself only when the entry
        // stays.
        if (!Input::GetFinger(it->first) && !it->second.dragging)
            it = g_pointers.erase(it);
        else
            ++it;
    }
    Vec2 scroll = Input::mouseScrollDelta();
    if (scroll != Vec2(0, 0)) {
        // Scrolling uses a fresh event, separate from the finger entries, with only position and
        // scroll delta filled in. Execute passes it up from the topmost hit to the nearest scroll
        // handler.
        PointerEventData e;
        e.position = Input::mousePosition();
        e.scrollDelta = scroll;
        if (GameObject* hit = RaycastTop(e.position))
            Execute<IScrollHandler>(hit, [&](auto& h) { h.OnScroll(e); });
    }
}

}  // namespace engine

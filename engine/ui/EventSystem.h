#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 scrollDelta{0, 0};
    Ref<GameObject> pointerEnter;  // the topmost hit under the pointer
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> pointerDrag;   // the object being dragged
    Ref<GameObject> pointerClick;  // the object that will take the click
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    void Use() { used = true; }
};

// Handlers: components implement the ones they need; the event goes to the first node up the
// tree from the hit graphic that has a handler for it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// Told when a press lands on or below it, before anything else (drags stop inertia here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
// A selected object (an input field) is told when something else is pressed.
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Turns fingers into pointer events on interface graphics. A press goes to the topmost
// graphic under it that is a raycast target (in draw order, canvas groups that do not block
// raycasts let it through); a click is a press and release on the same handler without a
// drag in between.
class EventSystem {
public:
    static float dragThreshold;  // pixels

    // One pass over this frame's fingers (the interface system calls it after the device
    // input of the frame is applied).
    static void Process();
    static void Reset();

    // Graphics under a screen point, topmost first.
    static std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
    static GameObject* RaycastTop(Vec2 screenPoint);
    // Whether the finger (or, with -1, any finger / the mouse) is over an interface graphic.
    static bool IsPointerOverGameObject(int pointerId = -1);
    static bool IsScreenPointOverInterface(Vec2 screenPoint);

    static GameObject* currentSelected();
    static void SetSelectedGameObject(GameObject* go);

    // Sends a handler call to the first node at or above `go` that has one; returns that node
    // (null when the handler destroyed it). Handlers may destroy anything.
    template <class H, class F>
    static GameObject* Execute(GameObject* go, F&& fn) {
        for (GameObject* n = go; n; n = n->parentObject()) {
            Ref<GameObject> node(n);
            std::vector<Ref<Component>> comps;
            comps.reserve(n->components().size());
            for (auto& c : n->components()) comps.emplace_back(c.get());
            bool handled = false;
            for (auto& r : comps) {
                Component* c = r.Get();
                if (!c || !c->isActiveAndEnabled())
                    continue;
                if (auto* h = dynamic_cast<H*>(c)) {
                    fn(*h);
                    handled = true;
                }
            }
            if (handled || !node.Get())
                return node.Get();
        }
        return nullptr;
    }
    template <class H>
    static GameObject* FindHandler(GameObject* go) {
        for (GameObject* n = go; n; n = n->parentObject())
            for (auto& c : n->components())
                if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
                    return n;
        return nullptr;
    }
};

}  // namespace engine

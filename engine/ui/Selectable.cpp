/*
 * Turns pointer events into control state and shows that state on graphics and rectangles. Presses
 * and releases set one flag in the shared base, which repaints the target graphic from that flag
 * and the current interactability. The switch and the slider store a new value first, redraw
 * second and signal last, so a listener that reads the control back sees the new value. The
 * Reflect methods expose the settings and values to a visitor under fixed names.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"

namespace engine {

void ColorBlock::Reflect(FieldVisitor& v) {
    v.Visit("normalColor", normalColor);
    v.Visit("highlightedColor", highlightedColor);
    v.Visit("pressedColor", pressedColor);
    v.Visit("disabledColor", disabledColor);
}

void SpriteState::Reflect(FieldVisitor& v) {
    v.Visit("pressedSprite", pressedSprite);
    v.Visit("disabledSprite", disabledSprite);
}

// ---- Selectable ---------------------------------------------------------------------------

void Selectable::Awake() {
    // A graphic that is already assigned wins; otherwise the one on the control's own object is
    // used. If there is none either, ApplyState returns early.
    if (!m_oTargetGraphic.Get())
        m_oTargetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::SetInteractable(bool b) {
    if (m_bInteractable == b)
        return;
    m_bInteractable = b;
    // A press is dropped along with interactability, so enabling the control again shows the
    // normal look and not a stale pressed one.
    if (!b)
        m_bPressed = false;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return m_bInteractable && CanvasGroup::IsInteractable(gameObject());
}

void Selectable::OnDisable() {
    // Cleared here so that OnEnable, which applies the state again, does not bring the control
    // back looking pressed.
    m_bPressed = false;
    ApplyState();
}

void Selectable::ApplyState() {
    Graphic* g = m_oTargetGraphic.Get();
    if (!g)
        return;
    bool usable = IsInteractable();
    if (transition == Transition::ColorTint) {
        Color c = !usable      ? colors.disabledColor
                  : m_bPressed ? colors.pressedColor
                               : colors.normalColor;
        g->SetTint(c);
    } else if (transition == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (!img)
            return;
        // The image's sprite is captured once, before the first swap. Capturing it on a later pass
        // could record a pressed or disabled sprite as the normal one.
        if (!m_bHasNormalSprite) {
            m_oNormalSprite = img->sprite();
            m_bHasNormalSprite = true;
        }
        // The normal sprite stays in place when the state at hand has no replacement assigned.
        std::shared_ptr<Sprite> s = m_oNormalSprite;
        if (!usable && spriteState.disabledSprite)
            s = spriteState.disabledSprite;
        else if (m_bPressed && spriteState.pressedSprite)
            s = spriteState.pressedSprite;
        if (img->sprite() != s)
            img->SetSprite(s);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    m_bPressed = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Release does not check interactability, so a press that began while the control was usable
    // still ends if a canvas group has blocked it since.
    m_bPressed = false;
    ApplyState();
}

void Selectable::Reflect(FieldVisitor& v) {
    // The visited names are separate from the member names, so renaming a member does not change
    // what the visitor sees.
    v.Visit("m_Interactable", m_bInteractable);
    v.Visit("m_TargetGraphic", m_oTargetGraphic);
    v.Visit("m_Transition", transition);
    v.Visit("m_Colors", colors);
    v.Visit("m_SpriteState", spriteState);
}

// ---- Button -------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) {
    // Press comes through here too, so a simulated tap obeys the same conditions as a real one.
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

void Button::Press() {
    PointerEventData e;
    OnPointerClick(e);
}

// ---- Toggle -------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
    // Setting the current value again is silent, which also stops a listener that writes the same
    // value back from recursing.
    if (m_bIsOn == on)
        return;
    m_bIsOn = on;
    ShowState();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_bIsOn = on;
    ShowState();
}

void Toggle::ShowState() {
    // The mark is hidden through its alpha multiplier, so its object stays active and its tint is
    // untouched.
    if (Graphic* g = m_oGraphic.Get())
        g->SetAlphaMultiplier(m_bIsOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!m_bIsOn);
}

void Toggle::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Visit("m_IsOn", m_bIsOn);
    v.Visit("graphic", m_oGraphic);
}

// ---- Slider -------------------------------------------------------------------------------

RectTransform* Slider::fillRect() const {
    return m_oFillRect.Get();
}
void Slider::SetFillRect(RectTransform* r) {
    m_oFillRect = Ref<RectTransform>(r);
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const {
    return m_oHandleRect.Get();
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero, so an empty range reads as 0. Reversed ends work: with min
    // 10, max 0 and value 2.5, -7.5 / -10 gives 0.75.
    return maxValue == minValue
               ? 0.0f
               : std::clamp((m_fValue - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * n);
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its low bound first, so the ends are ordered before use. With whole numbers
    // from 0 to 10, 12.4 becomes 10 and 2.5 becomes 3.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers)
        v = std::round(v);
    // An unchanged value sends no signal but still redraws, because the range and direction are
    // public fields and may have changed since the last call.
    if (v == m_fValue) {
        UpdateVisuals();
        return;
    }
    m_fValue = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* f = m_oFillRect.Get()) {
        Vec2 mn = f->anchorMin(), mx = f->anchorMax();
        // The fill is stretched by its anchors on the slider's axis only; the other axis keeps its
        // own. At n = 0.3 it spans 0 to 0.3, or 0.7 to 1 when reversed.
        if (reverse) {
            mn[axis] = 1 - n;
            mx[axis] = 1;
        } else {
            mn[axis] = 0;
            mx[axis] = n;
        }
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = m_oHandleRect.Get()) {
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        // Both anchors meet at one point, so the handle follows the moving end of the fill without
        // being stretched along the axis.
        mn[axis] = mx[axis] = reverse ? 1 - n : n;
        h->SetAnchors(mn, mx);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    RectTransform* rt = gameObject()->rectTransform();
    Canvas* cv = nullptr;
    for (GameObject* n = gameObject(); n && !cv; n = n->parentObject())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled())
            cv = c;
    if (!rt || !cv)
        return;
    Vec3 local = rt->InverseTransformPoint(cv->rootCanvas()->ScreenToWorld(screen));
    Rect r = rt->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // The pointer's fraction along the control's own rectangle, counted from the left or bottom; a
    // rectangle without extent gives 0. With xMin -100, width 200 and local x 50, t is 0.75, which
    // a right-to-left slider turns into 0.25.
    float t = vertical ? (r.height > 0 ? (local.y - r.yMin()) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.xMin()) / r.width : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable())
        SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable())
        SetFromPointer(e.position);
}

void Slider::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Visit("m_FillRect", m_oFillRect);
    v.Visit("m_HandleRect", m_oHandleRect);
    v.Visit("m_Direction", direction);
    v.Visit("m_MinValue", minValue);
    v.Visit("m_MaxValue", maxValue);
    v.Visit("m_WholeNumbers", wholeNumbers);
    // A visitor that writes here bypasses Set, so nothing is clamped, rounded or signalled; Start
    // then redraws from whatever was stored.
    v.Visit("m_Value", m_fValue);
}

}  // namespace engine

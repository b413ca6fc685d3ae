/*
 * Declares the pressable controls: a shared base with interactability, a pressed flag and a target
 * graphic, and on top of it a click button, an on/off switch and a value slider. Pointer handlers
 * change the state, and protected or private helpers redraw it. Public settings are plain fields,
 * so writing one shows nothing until the next redraw.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// Tints for the ColorTint transition. They multiply the graphic's vertex colours when it is drawn,
// so white leaves the picture as it is and the disabled alpha of 0.5 halves its opacity.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    void Reflect(FieldVisitor& v);
};

// Replacements for the SpriteSwap transition; an empty pointer means that state brings no sprite
// of its own.
struct SpriteState {
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    void Reflect(FieldVisitor& v);
};

// A control that can be pressed; shows its state on its target graphic (colour tint or
// sprite swap). Not interactable, or under a canvas group that is not, it ignores pointers.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
    TC_ABSTRACT_COMPONENT(Selectable)
public:
    // The numbers are explicit because the field is visited by Reflect; renumbering would change
    // the meaning of any stored value.
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };

    // The control's own flag only; IsInteractable also asks the canvas groups and is the one that
    // decides whether pointers count.
    bool interactable() const { return m_bInteractable; }
    void SetInteractable(bool b);
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return m_oTargetGraphic.Get(); }
    // Does not repaint: the new graphic takes on the current look at the next ApplyState.
    void SetTargetGraphic(Graphic* g) { m_oTargetGraphic = Ref<Graphic>(g); }
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    bool isPressed() const { return m_bPressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Reflect(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override { ApplyState(); }
    void OnDisable() override;
    void ApplyState();

    bool m_bInteractable = true;
    Ref<Graphic> m_oTargetGraphic;
    bool m_bPressed = false;
    std::shared_ptr<Sprite> m_oNormalSprite;
    // Kept apart from the pointer because an image may have no sprite at first, and that empty
    // sprite is then the normal one to return to.
    bool m_bHasNormalSprite = false;
};

class Button : public Selectable, public IPointerClickHandler {
    TC_COMPONENT(Button)
public:
    Signal<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // As if tapped (tests, keyboard).
    void Press();
};

// A two-state switch; its graphic (the check mark) shows when on.
class Toggle : public Selectable, public IPointerClickHandler {
    TC_COMPONENT(Toggle)
public:
    bool isOn() const { return m_bIsOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return m_oGraphic.Get(); }
    void SetGraphic(Graphic* g) { m_oGraphic = Ref<Graphic>(g); }
    Signal<bool> onValueChanged;
    void OnPointerClick(PointerEventData& e) override;
    void Reflect(FieldVisitor& v) override;

protected:
    // The value may have been filled in by Reflect without a redraw, so the graphic is matched to
    // it here.
    void Start() override { ShowState(); }

private:
    void ShowState();
    bool m_bIsOn = false;
    Ref<Graphic> m_oGraphic;
};

// A value between min and max set by dragging along the control; fillRect's width (or height)
// follows the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    TC_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float value() const { return m_fValue; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Changing an end leaves the stored value alone until the next Set, though normalizedValue
    // uses the new range at once.
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const;
    Signal<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override {}
    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);
    float m_fValue = 0;
    Ref<RectTransform> m_oFillRect;
    Ref<RectTransform> m_oHandleRect;
};

}  // namespace engine

/*
 * Shifts and stretches listed UI elements on screens that are narrower in proportion than the
 * design size. Awake passes the current screen size to Apply, which asks Applies first and then
 * handles the list entry by entry. The moves are relative to where an element stands, so a second
 * Apply would add them again.
 */
#include "app/widgets/UIAutoFix.h"

#include "app/widgets/OutlineEffects.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/input/Screen.h"

namespace game {
using engine::Vec3;

void UIAdapt::Reflect(engine::FieldVisitor& v) {
    v.Visit("uiPosition", uiPosition);
    v.Visit("transform", transform);
    v.Visit("moveDistance", moveDistance);
    v.Visit("enableAdaptHeight", enableAdaptHeight);
    v.Visit("adaptHeight", adaptHeight);
}

bool UIAutoFix::Applies(int w, int h) const {
    if (UIAdaptList.empty() || w <= 0 || devWidgth <= 0)
        return false;
    // The comparison is strict: 1080x1920 equals the 1280:720 ratio of about 1.778 and is left
    // alone, while 1080x2340 gives about 2.167 and is adjusted.
    if (!(static_cast<float>(h) / static_cast<float>(w) > devHeigth / devWidgth))
        return false;
    // A 750x1334 screen has a ratio of about 1.7787, just over the design's, and would otherwise
    // pass the test above.
    if (h == 1334 || w == 750)
        return false;
    return true;
}

void UIAutoFix::Apply(int w, int h) {
    if (!Applies(w, h))
        return;
    for (auto& e : UIAdaptList) {
        engine::Transform* t = e.transform.Get();
        if (!t)
            continue;
        switch (e.uiPosition) {
            case AnchorPreSet::MIDDLE: {
                float y = t->localPosition().y;
                // The sign of the local y picks the direction, away from the parent's origin; an
                // element at exactly 0 stays put.
                if (y > 0)
                    t->SetPosition(t->position() + Vec3(0, e.moveDistance, 0));
                else if (y < 0)
                    t->SetLocalPosition(t->localPosition() - Vec3(0, e.moveDistance, 0));
                break;
            }
            case AnchorPreSet::TOP:
            case AnchorPreSet::BUTTOM:
                t->SetPosition(t->position() - Vec3(0, e.moveDistance, 0));
                break;
        }
        if (e.enableAdaptHeight) {
            // Only a RectTransform has a sizeDelta, so a plain Transform is moved but keeps its
            // size.
            if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
                engine::Vec2 sd = rt->sizeDelta();
                rt->SetSizeDelta({sd.x, sd.y + e.adaptHeight});
            }
        }
    }
}

void UIAutoFix::Awake() {
    Apply(engine::Screen::width(), engine::Screen::height());
}

void UIAutoFix::Reflect(engine::FieldVisitor& v) {
    v.Visit("UIAdaptList", UIAdaptList);
    v.Visit("devHeigth", devHeigth);
    v.Visit("devWidgth", devWidgth);
}

void RegisterWidgetComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<UIAutoFix>();
    r.Add<ModifiedShadow>();
    r.Add<Outline8>();
    r.Add<BoxOutline>();
    r.Add<CircleOutline>();
}

}  // namespace game

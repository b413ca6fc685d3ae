/*
 * Fills a text element with its translation and polls the current language each frame to catch a
 * change.
 */
#include "config/ui/AutoLangueUI.h"

#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"

namespace game {

void AutoLangueUI::Reflect(engine::FieldVisitor& v) {
    v.Visit("describeText", describeText);
    v.Visit("label", label);
}

void AutoLangueUI::Awake() {
    // A label that is already set wins over the Text on the same object.
    if (!label.Get())
        if (auto* t = GetComponent<engine::Text>())
            label = t;
    LoadLangue();
}

void AutoLangueUI::Update() {
    if (curLangue != CurrentLanguage())
        LoadLangue();
}

void AutoLangueUI::LoadLangue() {
    // Recorded even without a label, so Update does not reload every frame.
    curLangue = CurrentLanguage();
    if (auto* t = label.Get())
        t->SetText(ScriptableLoad::GetLangueData(describeText));
}

}  // namespace game

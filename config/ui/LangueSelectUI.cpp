/*
 * Connects the language drop-down to the game's language setting while the page exists.
 */
#include "config/ui/LangueSelectUI.h"

#include "config/Localization.h"
#include "engine/core/Bind.h"
#include "engine/core/Reflect.h"
#include "engine/ui/InputField.h"

namespace game {

void LangueSelectUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("dropdown", dropdown);
}

void LangueSelectUI::Awake() {
    UIView::Awake();
    engine::Dropdown* d = dropdown.Get();
    if (!d)
        return;
    // Set silently and before the listener is added, so opening the page does not itself select a
    // language.
    d->SetValueWithoutNotify(CurrentLanguage());
    m_iListener = d->onValueChanged.AddListener(engine::Bind<&LangueSelectUI::SelectLangue>(this));
}

void LangueSelectUI::OnDestroy() {
    // The listener is bound to this object and must not outlive it.
    if (auto* d = dropdown.Get())
        d->onValueChanged.RemoveListener(m_iListener);
    UIView::OnDestroy();
}

void LangueSelectUI::SelectLangue(int value) {
    SelectLanguage(value);
}

}  // namespace game

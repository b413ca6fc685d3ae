/*
 * Attaches the exit button's click handler once, when the page awakes.
 */
#include "app/shell/AdPageUI.h"

#include "app/shell/AudioManager.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"

namespace game {

void AdPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
}

void AdPageUI::Awake() {
    UIView::Awake();
    if (auto* button = exitButton.Get()) {
        // The listener keeps a Ref and looks the page up again when clicked, so a page already
        // gone is skipped.
        engine::Ref<AdPageUI> self(this);
        button->onClick.AddListener([self] {
            AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
            if (AdPageUI* page = self.Get())
                page->Destroy();
        });
    }
}

}  // namespace game

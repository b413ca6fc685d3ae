/*
 * Captions the store page and lets its exit button close it; everything is set up once in Awake,
 * after the base class has run.
 */
#include "ui/pages/store/StorePageUI.h"

#include "config/TextKeys.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/pages/store/PageKit.h"

namespace game {

void StorePageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oEnergyBuyText", m_oEnergyBuyText);
    v.Visit("m_oItemBuyText", m_oItemBuyText);
}

void StorePageUI::Awake() {
    UIView::Awake();
    pagekit::SetCaption(m_oTitleText, TextKey::Store);
    pagekit::SetCaption(m_oEnergyBuyText, TextKey::Buy_Energy);
    pagekit::SetCaption(m_oItemBuyText, TextKey::Buy_Pros);
    // The listener holds a Ref and looks the page up on each click, so a click that outlives the
    // page only plays the sound.
    engine::Ref<StorePageUI> self(this);
    if (engine::Button* b = exitButton.Get())
        b->onClick.AddListener([self] {
            pagekit::ClickSound();
            if (StorePageUI* p = self.Get())
                p->Destroy();
        });
}

}  // namespace game

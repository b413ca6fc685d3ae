/*
 * Points a looping hand at one level object and turns a press of the guide's button into a tap on
 * that object. SetItem chooses the target, and each late update places the container over it
 * again. The target is held as a Ref and fetched anew at each use.
 */
#include "gameplay/GuidePageUI.h"

#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/ModelItem.h"

namespace game {

using namespace engine;
namespace tw = engine::tweening;

void GuidePageUI::Awake() {
    UIView::Awake();
    if (Button* b = m_oButton.Get())
        b->onClick.AddListener(engine::Bind<&GuidePageUI::ButtonClick>(this));
    if (Text* tip = m_oTipText.Get())
        tip->SetText(ScriptableLoad::GetLangueData(TextKey::Guide_Tap_Glowing));
    if (Image* hand = m_oHandImage.Get()) {
        Transform* t = hand->transform();
        Vec3 l = t->localPosition();
        // The path ends at the hand's resting place, so restarting the loop shows no jump.
        m_oAnimal = tw::PathLocal(t, {l + Vec3(10, 10, 0), l}, 1, tw::PathType::Linear,
                                  tw::PathMode::Full3D, 10)
                        .SetEase(tw::Ease::Linear)
                        .SetLoops(-1, tw::LoopType::Restart);
    }
}

void GuidePageUI::OnDestroy() {
    UIView::OnDestroy();
    // The tween loops without end, so it has to be stopped here or it would go on driving the
    // hand.
    m_oAnimal.Kill();
}

void GuidePageUI::SetItem(ModelItem* item) {
    m_oItem = Ref<ModelItem>(item);
    UpdateViewData();
}

void GuidePageUI::UpdateViewData() {
    ModelItem* item = m_oItem.Get();
    Transform* container = m_oContainer.Get();
    Camera* main = Camera::main();
    Camera* ui = GameplayHooks::Get().uiCamera();
    // With no target or no camera the container stays where it was.
    if (!item || !container || !main || !ui)
        return;
    // The object and the guide are seen by different cameras, so the position goes through screen
    // space: the level camera projects it and the interface camera turns it back into a world
    // point.
    Vec3 screen = main->WorldToScreenPoint(item->transform()->position());
    container->SetPosition(ui->ScreenToWorldPoint(screen));
}

void GuidePageUI::ButtonClick() {
    if (ModelItem* item = m_oItem.Get())
        item->Select();
}

void GuidePageUI::Reflect(FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oButton", m_oButton);
    v.Visit("m_oHandImage", m_oHandImage);
    v.Visit("m_oContainer", m_oContainer);
    v.Visit("m_oTipText", m_oTipText);
}

ModelItem* GuidePageUI::Item() const {
    return m_oItem.Get();
}

}  // namespace game

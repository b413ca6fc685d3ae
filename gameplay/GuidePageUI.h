#pragma once

#include "app/shell/UIView.h"
#include "engine/core/Component.h"
#include "engine/tweening/Tween.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ModelItem;

// The first level's guide over the game page: a hand that points at one object at a time, a
// button that takes that object and a short instruction. The hand follows its target every
// frame, so it stays on it while the level camera frames the heap.
class GuidePageUI : public UIView {
    TC_COMPONENT(GuidePageUI)
public:
    engine::Ref<engine::Button> m_oButton;
    engine::Ref<engine::Image> m_oHandImage;
    engine::Ref<engine::Transform> m_oContainer;
    engine::Ref<engine::Text> m_oTipText;  // optional: the instruction
    engine::Ref<ModelItem> m_oItem;
    engine::tweening::Tween m_oAnimal;

    ModelItem* Item() const;
    void SetItem(ModelItem* item);
    void UpdateViewData();
    void ButtonClick();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void LateUpdate() override { UpdateViewData(); }
    void OnDestroy() override;
};

}  // namespace game

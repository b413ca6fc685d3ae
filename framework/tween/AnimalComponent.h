#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "framework/tween/AnimalBase.h"

namespace tween {

// Base of the tween components: owns one tween and turns its eased value into the property a
// kind animates. Enabling the component resumes its tween, disabling pauses it; its start step
// plays it when auto-play is on.
class AnimalComponent : public engine::Component {
    TC_ABSTRACT_COMPONENT(AnimalComponent)

public:
    // The tween, made (and given this component as its owner) on first access.
    AnimalBase& Animal();
    std::shared_ptr<AnimalBase> AnimalPtr();

    virtual void init();
    virtual AnimalBase& OnStartAction();
    virtual AnimalBase& OnCompleteAction();
    virtual AnimalBase& SetBeforeAction(AnimalBase::Action action, bool reset);
    virtual AnimalBase& SetAfterAction(AnimalBase::Action action, bool reset);
    virtual AnimalBase& SetCurrentAction(AnimalBase::ValueAction action, bool reset);
    virtual AnimalBase& SetAllFlag(bool reversal, bool loop, bool back);

    AnimalBase& SetEasing(Ease ease);
    AnimalBase& SetDelay(float delay);

    void Reflect(engine::FieldVisitor& v) override;

    std::shared_ptr<AnimalBase> m_oAnimal;

protected:
    // A kind's value callback: `Apply` on `self` for as long as it lives. The handle was made
    // from `self`, so a handle that still resolves needs no type check per value.
    template <auto Apply, class T>
    static AnimalBase::ValueAction WhileAlive(T* self) {
        return [handle = self->GetHandle(), self](float v) {
            if (engine::Object::Resolve(handle) == static_cast<const engine::Object*>(self))
                (self->*Apply)(v);
        };
    }

    // The start step.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace tween

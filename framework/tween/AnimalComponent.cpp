/*
 * Ties one tween to a component: setters forward to the tween, which calls OnStartAction and
 * OnCompleteAction back through m_oBehaviour as a run begins and ends. Animal() creates and links
 * the tween on demand, so setters work before init() has run. Enabling and disabling change only
 * the tween's status, while Start may register it with the driver.
 */
#include "framework/tween/AnimalComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace tween {

AnimalBase& AnimalComponent::Animal() {
    return *AnimalPtr();
}

std::shared_ptr<AnimalBase> AnimalComponent::AnimalPtr() {
    // A tween made by Reflect has no owner yet, which init() supplies.
    if (!m_oAnimal || !m_oAnimal->m_oBehaviour)
        init();
    return m_oAnimal;
}

void AnimalComponent::init() {
    if (!m_oAnimal)
        m_oAnimal = AnimalBase::Create();
    if (!m_oAnimal->m_oBehaviour)
        m_oAnimal->m_oBehaviour = this;
}

void AnimalComponent::Start() {
    // Null adds no callback here, but lets an override install its own before the tween plays.
    SetCurrentAction(nullptr, false);
    if (Animal().m_bIsAutoPlay)
        Animal().Play();
}

void AnimalComponent::OnEnable() {
    // A paused tween that is still registered shifts its start time each frame, so one paused 0.4
    // s into a phase resumes at 0.4 s.
    Animal().m_oStatus = WorkStatus::START;
}

void AnimalComponent::OnDisable() {
    Animal().Pause();
}

void AnimalComponent::OnDestroy() {
    // A tween that another holder keeps (a sequence) must not go on driving a dead component.
    if (m_oAnimal && m_oAnimal->m_oBehaviour == this)
        m_oAnimal->Stop();
}

AnimalBase& AnimalComponent::OnStartAction() {
    if (auto* go = gameObject())
        go->SetActive(true);
    return Animal();
}

AnimalBase& AnimalComponent::OnCompleteAction() {
    AnimalBase& animal = Animal();
    // Reached at the end of each run, before a loop or play-back starts the next.
    switch (animal.m_eCompleteAction) {
        case PlayEndAction::DestoryAnimation:
            engine::Destroy(this);
            break;
        case PlayEndAction::Destory:
            if (auto* go = gameObject())
                engine::Destroy(go);
            break;
        case PlayEndAction::Disable:
            if (auto* go = gameObject())
                go->SetActive(false);
            break;
        case PlayEndAction::None:
            break;
    }
    return animal;
}

AnimalBase& AnimalComponent::SetBeforeAction(AnimalBase::Action action, bool reset) {
    return Animal().SetBeforeAction(std::move(action), reset);
}

AnimalBase& AnimalComponent::SetAfterAction(AnimalBase::Action action, bool reset) {
    return Animal().SetAfterAction(std::move(action), reset);
}

AnimalBase& AnimalComponent::SetCurrentAction(AnimalBase::ValueAction action, bool reset) {
    return Animal().SetCurrentAction(std::move(action), reset);
}

AnimalBase& AnimalComponent::SetAllFlag(bool reversal, bool loop, bool back) {
    return Animal().SetAllFlag(reversal, loop, back);
}

AnimalBase& AnimalComponent::SetEasing(Ease ease) {
    return Animal().SetEasing(ease);
}

AnimalBase& AnimalComponent::SetDelay(float delay) {
    return Animal().SetDelay(delay);
}

void AnimalComponent::Reflect(engine::FieldVisitor& v) {
    // Visiting dereferences the tween, so one must exist even before init().
    if (!m_oAnimal)
        m_oAnimal = AnimalBase::Create();
    v.Visit("m_oAnimal", *m_oAnimal);
}

}  // namespace tween

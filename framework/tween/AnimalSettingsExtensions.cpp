/*
 * Forwards to the static functions of AnimalSequence, which also deal with null arguments.
 */
#include "framework/tween/AnimalSettingsExtensions.h"

namespace tween {

std::shared_ptr<AnimalSequence> AnimalSettingsExtensions::Append(
    const std::shared_ptr<AnimalSequence>& s, const std::shared_ptr<AnimalBase>& animal) {
    return AnimalSequence::DoInsert(s, animal);
}

std::shared_ptr<AnimalSequence> AnimalSettingsExtensions::Reset(
    const std::shared_ptr<AnimalSequence>& s) {
    return AnimalSequence::Reset(s);
}

// With a null `s` the tween is still created, but DoInsert queues nothing and returns null. The
// duration is set before the tween is queued.
std::shared_ptr<AnimalSequence> AnimalSettingsExtensions::AppendAction(
    const std::shared_ptr<AnimalSequence>& s, AnimalBase::ValueAction action, float duration) {
    auto animal = AnimalBase::Create();
    animal->m_fTotalTime = duration;
    animal->SetCurrentAction(std::move(action), false);
    return AnimalSequence::DoInsert(s, animal);
}

}  // namespace tween

/*
 * Chains tweens by giving each queued one an after-action that calls Play on the sequence, which
 * takes the front tween off the queue and starts it.
 */
#include "framework/tween/AnimalSequence.h"

#include <exception>

#include "engine/log/Log.h"

namespace tween {

std::shared_ptr<AnimalSequence> AnimalSequence::DoInsert(
    const std::shared_ptr<AnimalSequence>& inSequence, const std::shared_ptr<AnimalBase>& animal) {
    if (!inSequence || !animal)
        return inSequence;
    // The sequence owns its queued tweens, so a strong pointer in their after-action would form a
    // cycle that is never freed.
    std::weak_ptr<AnimalSequence> sequence = inSequence;
    animal->SetAfterAction(
        [sequence] {
            if (auto s = sequence.lock())
                s->Play();
        },
        false);
    inSequence->Sequence.push_back(animal);
    return inSequence;
}

AnimalSequence& AnimalSequence::Play() {
    if (!Sequence.empty()) {
        std::shared_ptr<AnimalBase> next = std::move(Sequence.front());
        // Popped before it is played, so an after-action that fires inside Play finds the
        // following tween at the front.
        Sequence.pop_front();
        next->m_pStartedBy = weak_from_this().lock();
        next->Play();
    }
    return *this;
}

std::shared_ptr<AnimalSequence> AnimalSequence::Reset(
    const std::shared_ptr<AnimalSequence>& inSequence) {
    if (!inSequence)
        return inSequence;
    for (auto& animal : inSequence->Sequence) {
        // Caught per tween, so that one failing UnRegister does not keep the others queued and
        // registered.
        try {
            animal->m_oStatus = WorkStatus::STOP;
            animal->UnRegister();
        } catch (const std::exception& e) {
            engine::log::Error("AnimalSequence.Reset: {}", e.what());
        }
    }
    inSequence->Sequence.clear();
    return inSequence;
}

}  // namespace tween

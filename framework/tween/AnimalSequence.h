#pragma once

#include <deque>
#include <memory>

#include "framework/tween/AnimalBase.h"

namespace tween {

// Tweens played one after another: each queued tween, when its run ends, starts the next.
// The queue holds only the tweens not yet started. A queued tween keeps the sequence alive
// (through its after-action) until the chain has run or the sequence is reset.
class AnimalSequence {
public:
    static std::shared_ptr<AnimalSequence> Create() { return std::make_shared<AnimalSequence>(); }

    static std::shared_ptr<AnimalSequence> DoInsert(
        const std::shared_ptr<AnimalSequence>& inSequence,
        const std::shared_ptr<AnimalBase>& animal);
    // Starts the first queued tween, if any.
    AnimalSequence& Play();
    // Stops and forgets the tweens still queued; the one already playing goes on.
    static std::shared_ptr<AnimalSequence> Reset(const std::shared_ptr<AnimalSequence>& inSequence);

    std::deque<std::shared_ptr<AnimalBase>> Sequence;
};

}  // namespace tween

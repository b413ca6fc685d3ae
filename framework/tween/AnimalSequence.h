#pragma once

#include <deque>
#include <memory>

#include "framework/tween/AnimalBase.h"

namespace tween {

// Tweens played one after another: each queued tween, when its run ends, starts the next.
// The queue holds only the tweens not yet started. A started tween keeps its sequence alive,
// so a chain played and let go runs to its end; a queued tween refers to it weakly, so a chain
// that stalls (a tween stopped, or one that never starts) is freed with its last holder.
class AnimalSequence : public std::enable_shared_from_this<AnimalSequence> {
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
